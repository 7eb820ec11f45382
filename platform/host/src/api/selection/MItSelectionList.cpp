#include <maya/MItSelectionList.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"

MItSelectionList::MItSelectionList(const MSelectionList& list, MFn::Type filter, MStatus* status)
    : m_list(list), m_items(m_list.body().items.data()), m_count(m_list.body().items.size()), m_filter(filter)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItSelectionList::MItSelectionList", status, );
    skipToMatch();
    dvSetStatus(status, MStatus::kSuccess);
}

MStatus MItSelectionList::next()
{
    DV_MAIN_THREAD_ONLY("MItSelectionList::next", MStatus::kFailure);
    if (m_slot >= m_count) return MStatus::kFailure;
    ++m_slot;
    skipToMatch();
    return MStatus::kSuccess;
}

MStatus MItSelectionList::reset()
{
    DV_MAIN_THREAD_ONLY("MItSelectionList::reset", MStatus::kFailure);
    m_slot = 0;
    skipToMatch();
    return MStatus::kSuccess;
}

MStatus MItSelectionList::setFilter(MFn::Type filter)
{
    DV_MAIN_THREAD_ONLY("MItSelectionList::setFilter", MStatus::kFailure);
    m_filter = filter;
    return reset();
}

namespace {

// The current item of a walk, for an entry that reads it; null when the walk is
// done, or off the main thread (refused, with its message). A template so that
// the list's private item type need not be named here.
template <class Item>
const Item* currentItem(const Item* items, size_t count, size_t slot, const char* entry)
{
    if (slot >= count) return nullptr;
    if (!dvhost::onMainThread()) [[unlikely]] {
        dvhost::reportOffMainThread(entry);
        return nullptr;
    }
    return &items[slot];
}

} // namespace

// A walk asks for every item's path, component and node: each is read from the
// item and assigned over what the caller's handles held, with no call between.
MStatus MItSelectionList::getDagPath(MDagPath& path, MObject& component) const
{
    const auto* item = currentItem(m_items, m_count, m_slot, "MItSelectionList::getDagPath");
    if (item && dvhost::scene::dagNodeOf(item->node)) {
        dvhost::tipOf(path) = item->node;
        component = item->component;
        return MStatus::kSuccess;
    }
    // Done, refused, a dependency node, or deleted: an empty path.
    path = MDagPath();
    component = MObject();
    return MStatus::kFailure;
}

MStatus MItSelectionList::getDagPath(MDagPath& path) const
{
    MObject component;
    return getDagPath(path, component);
}

MStatus MItSelectionList::getDependNode(MObject& node) const
{
    const auto* item = currentItem(m_items, m_count, m_slot, "MItSelectionList::getDependNode");
    if (item && dvhost::scene::nodeOf(item->node)) {
        node = item->node;
        return MStatus::kSuccess;
    }
    node = MObject();
    return MStatus::kFailure;
}

MStatus MItSelectionList::getStrings(MStringArray& strings) const
{
    strings.clear();
    if (isDone()) return MStatus::kFailure;
    return m_list.stringsAt(static_cast<unsigned>(m_slot), strings);
}

MItSelectionList::selItemType MItSelectionList::itemType(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MItSelectionList::itemType", status, kUnknownItem);
    if (isDone()) {
        dvSetStatus(status, MStatus::kFailure);
        return kUnknownItem;
    }
    dvSetStatus(status, MStatus::kSuccess);
    const MObject& node = m_items[m_slot].node;
    if (dvhost::scene::dagNodeOf(node)) return kDagSelectionItem;
    return dvhost::scene::nodeOf(node) ? kDNselectionItem : kUnknownItem;
}

bool MItSelectionList::hasComponents(MStatus* status) const
{
    dvSetStatus(status, isDone() ? MStatus::kFailure : MStatus::kSuccess);
    return !isDone() && !m_items[m_slot].component.isNull();
}
