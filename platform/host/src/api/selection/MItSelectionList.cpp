#include <maya/MItSelectionList.h>

#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"

MItSelectionList::MItSelectionList(const MSelectionList& list, MFn::Type filter, MStatus* status)
    : m_list(list), m_filter(filter) // a copy holds no holes: the iterator's place is the list's index
{
    DV_MAIN_THREAD_ONLY_STATUS("MItSelectionList::MItSelectionList", status, );
    skipToMatch();
    dvSetStatus(status, MStatus::kSuccess);
}

bool MItSelectionList::matches(size_t index) const
{
    if (m_filter == MFn::kInvalid) return true;
    const MSelectionList::Item& item = m_list.body().items[index];
    return item.node.hasFn(m_filter) || item.component.hasFn(m_filter);
}

void MItSelectionList::skipToMatch()
{
    while (m_index < m_list.body().items.size() && !matches(m_index)) ++m_index;
}

bool MItSelectionList::isDone(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_index >= m_list.body().items.size();
}

MStatus MItSelectionList::next()
{
    DV_MAIN_THREAD_ONLY("MItSelectionList::next", MStatus::kFailure);
    if (m_index >= m_list.body().items.size()) return MStatus::kFailure;
    ++m_index;
    skipToMatch();
    return MStatus::kSuccess;
}

MStatus MItSelectionList::reset()
{
    DV_MAIN_THREAD_ONLY("MItSelectionList::reset", MStatus::kFailure);
    m_index = 0;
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
    return m_list.getDagPath(static_cast<unsigned int>(m_index), path, component);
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
    return m_list.getDependNode(static_cast<unsigned int>(m_index), node);
}

MStatus MItSelectionList::getStrings(MStringArray& strings) const
{
    strings.clear();
    if (isDone()) return MStatus::kFailure;
    return m_list.getSelectionStrings(static_cast<unsigned int>(m_index), strings);
}

MItSelectionList::selItemType MItSelectionList::itemType(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MItSelectionList::itemType", status, kUnknownItem);
    if (isDone()) {
        dvSetStatus(status, MStatus::kFailure);
        return kUnknownItem;
    }
    dvSetStatus(status, MStatus::kSuccess);
    const MObject& node = m_list.body().items[m_index].node;
    if (dvhost::scene::dagNodeOf(node)) return kDagSelectionItem;
    return dvhost::scene::nodeOf(node) ? kDNselectionItem : kUnknownItem;
}

bool MItSelectionList::hasComponents(MStatus* status) const
{
    dvSetStatus(status, isDone() ? MStatus::kFailure : MStatus::kSuccess);
    return !isDone() && !m_list.body().items[m_index].component.isNull();
}
