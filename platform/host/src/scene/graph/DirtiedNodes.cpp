#include "scene/graph/DirtiedNodes.h"

#include "scene/Scene.h"

namespace dvhost::scene::dirtied {
namespace detail {
bool g_watched = false;
// Nodes start with marks of 0, so the first list is number 1.
uint32_t g_list = 1;
} // namespace detail

namespace {

int g_watchers = 0;
std::vector<Told> g_told;

uint32_t lastList() { return detail::g_list == 1 ? UINT32_MAX : detail::g_list - 1; }

// Starts a new list: a node whose marks are an older list's number is listed again.
void nextList()
{
    if (++detail::g_list != 0) return;
    // After four billion takes the numbers start again: no node may keep a
    // mark that a new list would take for its own.
    for (const NodePtr& node : Scene::instance().nodes())
        DirtiedAccess::mark(*node, false) = DirtiedAccess::mark(*node, true) = 0;
    detail::g_list = 1;
}

bool listed(Node& node)
{
    return DirtiedAccess::mark(node, false) == detail::g_list || DirtiedAccess::mark(node, true) == detail::g_list;
}

} // namespace

void detail::record(Node& node, bool worldSpace)
{
    if (!node.isDag() || !node.alive()) return;
    DirtiedAccess::mark(node, worldSpace) = g_list;
    if (DirtiedAccess::mark(node, !worldSpace) == g_list) {
        // Listed already for the other kind of plug.
        Told& entry = g_told[DirtiedAccess::entry(node)];
        (worldSpace ? entry.placed : entry.changed) = true;
        return;
    }
    DirtiedAccess::entry(node) = static_cast<uint32_t>(g_told.size());
    g_told.push_back({&node, worldSpace, !worldSpace});
}

void watch()
{
    static const bool observing = [] {
        Scene::instance().addRemovalObserver([](Node& node) {
            if (detail::g_watched && listed(node)) g_told[DirtiedAccess::entry(node)].node = nullptr;
        });
        return true;
    }();
    (void)observing;
    if (++g_watchers == 1) detail::g_watched = true;
}

void unwatch()
{
    if (g_watchers == 0 || --g_watchers > 0) return;
    detail::g_watched = false;
    discard();
}

std::vector<Told> take()
{
    std::vector<Told> taken;
    taken.swap(g_told);
    g_told.reserve(taken.size()); // the next list is likely as long
    nextList();
    return taken;
}

bool placedInLastTake(const Node& node) { return DirtiedAccess::mark(const_cast<Node&>(node), true) == lastList(); }

void discard() { take(); }

} // namespace dvhost::scene::dirtied
