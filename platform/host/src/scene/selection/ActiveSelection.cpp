#include "scene/selection/ActiveSelection.h"

#include <algorithm>
#include <unordered_set>

#include "api/HandleAccess.h"
#include "api/selection/SelectionListAccess.h"
#include "core/Idle.h"
#include "core/Init.h"
#include "scene/events/Events.h"
#include "scene/Scene.h"

namespace dvhost::scene {
namespace {

MSelectionList g_active;
bool g_deletionPending = false; // a node left while selected; the event is owed

void dropDeleted(Node& node)
{
    const MObject object = node.object();
    bool dropped = false;
    for (unsigned int i = g_active.length(); i-- > 0;) {
        MObject item;
        g_active.getDependNode(i, item);
        if (item == object) {
            g_active.remove(i);
            dropped = true;
        }
    }
    g_deletionPending = g_deletionPending || dropped;
}

InitHook hook(InitStage::Scene, [] {
    Scene::instance().addDeletionObserver(dropFromSelection);
    Scene::instance().addRemovalObserver(dropDeleted);
    idle::addHook(idle::Stage::Callbacks, [] {
        if (!g_deletionPending) return;
        g_deletionPending = false;
        events::fire("SelectionChanged");
    });
});

} // namespace

const MSelectionList& activeSelection() { return g_active; }

bool setActiveSelection(const MSelectionList& list)
{
    if (list == g_active) return false;
    g_active = list;
    events::fire("SelectionChanged");
    return true;
}

namespace {

bool isComponent(const MSelectionList& list, unsigned int i)
{
    MDagPath path;
    MObject component;
    return list.getDagPath(i, path, component) && !component.isNull();
}

// Copies item i (a whole object, or a shape's components) to the end of `to`.
void copyItem(const MSelectionList& from, unsigned int i, MSelectionList& to)
{
    MDagPath path;
    MObject component;
    MObject node;
    if (from.getDagPath(i, path, component)) to.add(path, component);
    else if (from.getDependNode(i, node)) to.add(node);
}

} // namespace

bool editSelectionInPlace(const MSelectionList& list, MGlobal::ListAdjustment mode, SelectionEdit* edit)
{
    if (mode != MGlobal::kAddToList && mode != MGlobal::kRemoveFromList) return false;
    for (unsigned int i = 0; i < list.length(); ++i)
        if (isComponent(list, i)) return false;
    SelectionEdit done;
    done.added = mode == MGlobal::kAddToList;
    if (done.added) {
        for (unsigned int i = 0; i < list.length(); ++i) {
            MObject node;
            if (!list.getDependNode(i, node) || g_active.hasItem(node)) continue;
            g_active.add(node);
            done.objects.push_back(node);
        }
    } else {
        // Every place is taken before anything leaves: the undo puts them back
        // by the indices they had in the selection as it was.
        std::vector<std::pair<unsigned, MObject>> leaving;
        for (unsigned int i = 0; i < list.length(); ++i) {
            MObject node;
            if (!list.getDependNode(i, node)) continue;
            if (const auto place = SelectionListAccess::placeOfWhole(g_active, node)) leaving.emplace_back(*place, node);
        }
        std::sort(leaving.begin(), leaving.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        leaving.erase(std::unique(leaving.begin(), leaving.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      leaving.end());
        for (const auto& [place, node] : leaving) {
            SelectionListAccess::takeOutWhole(g_active, node);
            done.objects.push_back(node);
            done.places.push_back(place);
        }
    }
    if (done.changed()) events::fire("SelectionChanged");
    if (edit) *edit = std::move(done);
    return true;
}

void reinsertIntoSelection(const std::vector<MObject>& objects, const std::vector<unsigned>& places)
{
    MSelectionList rebuilt;
    size_t next = 0;
    for (unsigned int i = 0; i < g_active.length(); ++i) {
        for (; next < objects.size() && places[next] <= rebuilt.length(); ++next) rebuilt.add(objects[next]);
        copyItem(g_active, i, rebuilt);
    }
    for (; next < objects.size(); ++next) rebuilt.add(objects[next]);
    setActiveSelection(rebuilt);
}

void dropFromSelection(const std::vector<NodePtr>& nodes)
{
    if (g_active.length() == 0) return;
    std::unordered_set<const Object*> leaving;
    for (const NodePtr& node : nodes) leaving.insert(node.get());
    MSelectionList kept = g_active;
    for (unsigned int i = kept.length(); i-- > 0;) {
        MObject item;
        kept.getDependNode(i, item);
        if (leaving.count(dvhost::objectOf(item).get())) kept.remove(i);
    }
    setActiveSelection(kept);
}

MSelectionList adjustedSelection(const MSelectionList& current, const MSelectionList& list,
                                 MGlobal::ListAdjustment mode)
{
    MSelectionList result = current;
    switch (mode) {
    case MGlobal::kReplaceList: return list;
    case MGlobal::kAddToList: result.merge(list, MSelectionList::kMergeNormal); break;
    case MGlobal::kRemoveFromList: result.merge(list, MSelectionList::kRemoveFromList); break;
    case MGlobal::kXORWithList: result.merge(list, MSelectionList::kXORWithList); break;
    case MGlobal::kAddToHeadOfList: {
        result = list;
        result.merge(current, MSelectionList::kMergeNormal);
        break;
    }
    }
    return result;
}

} // namespace dvhost::scene
