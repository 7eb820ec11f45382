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

// A walk asks for every item's path, component and node: each is read from the
// item and assigned over what the caller's handles held, with no call between.
MStatus MItSelectionList::getDagPath(MDagPath& path, MObject& component) const
{
    if (m_slot < m_count) {
        const bool onMain = dvhost::onMainThread();
        if (!onMain) [[unlikely]]
            dvhost::reportOffMainThread("MItSelectionList::getDagPath");
        const MSelectionList::Item& item = m_items[m_slot];
        if (onMain && dvhost::scene::dagNodeOf(item.node)) {
            dvhost::tipOf(path) = item.node;
            component = item.component;
            return MStatus::kSuccess;
        }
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
    if (m_slot < m_count) {
        const bool onMain = dvhost::onMainThread();
        if (!onMain) [[unlikely]]
            dvhost::reportOffMainThread("MItSelectionList::getDependNode");
        const MSelectionList::Item& item = m_items[m_slot];
        if (onMain && dvhost::scene::nodeOf(item.node)) {
            node = item.node;
            return MStatus::kSuccess;
        }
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
