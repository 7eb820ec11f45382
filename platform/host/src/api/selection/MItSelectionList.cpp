#include <maya/MItSelectionList.h>

#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"

MItSelectionList::MItSelectionList(const MSelectionList& list, MFn::Type filter, MStatus* status)
    : m_list(list), m_filter(filter)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItSelectionList::MItSelectionList", status, );
    skipToMatch();
    dvSetStatus(status, MStatus::kSuccess);
}

bool MItSelectionList::matches(size_t slot) const
{
    const MSelectionList::Item& item = m_list.body().items[slot];
    if (item.node.isNull()) return false; // a hole
    return m_filter == MFn::kInvalid || item.node.hasFn(m_filter) || item.component.hasFn(m_filter);
}

void MItSelectionList::skipToMatch()
{
    while (m_slot < m_list.body().items.size() && !matches(m_slot)) ++m_slot;
}

bool MItSelectionList::isDone(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_slot >= m_list.body().items.size();
}

MStatus MItSelectionList::next()
{
    DV_MAIN_THREAD_ONLY("MItSelectionList::next", MStatus::kFailure);
    if (m_slot >= m_list.body().items.size()) return MStatus::kFailure;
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

MStatus MItSelectionList::getDagPath(MDagPath& path, MObject& component) const
{
    path = MDagPath();
    component = MObject();
    if (isDone()) return MStatus::kFailure;
    return m_list.dagPathAt(static_cast<unsigned>(m_slot), path, component);
}

MStatus MItSelectionList::getDagPath(MDagPath& path) const
{
    MObject component;
    return getDagPath(path, component);
}

MStatus MItSelectionList::getDependNode(MObject& node) const
{
    node = MObject();
    if (isDone()) return MStatus::kFailure;
    return m_list.dependNodeAt(static_cast<unsigned>(m_slot), node);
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
    const MObject& node = m_list.body().items[m_slot].node;
    if (dvhost::scene::dagNodeOf(node)) return kDagSelectionItem;
    return dvhost::scene::nodeOf(node) ? kDNselectionItem : kUnknownItem;
}

bool MItSelectionList::hasComponents(MStatus* status) const
{
    dvSetStatus(status, isDone() ? MStatus::kFailure : MStatus::kSuccess);
    return !isDone() && !m_list.body().items[m_slot].component.isNull();
}
