/*
 * Walks a selection list run by run, keeping a run number, a slot in that run, and a bare pointer
 * and count for the run's items. start() sets these to the first run and next() moves the slot on;
 * both then call skipToMatch() to settle on an item. The readers look at the current slot and fail
 * once isDone() is true.
 */
#include <maya/MItSelectionList.h>

#include "api/selection/SelectionBody.h"
#include "api/selection/SelectionReaders.h"
#include "core/MainThread.h"

MItSelectionList::MItSelectionList(const MSelectionList& list, MFn::Type filter, MStatus* status)
    : m_list(list), m_filter(filter)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItSelectionList::MItSelectionList", status, );
    start();
    dvSetStatus(status, MStatus::kSuccess);
}

void MItSelectionList::start()
{
    const auto& runs = m_list.body().runs;
    m_run = 0;
    m_slot = 0;
    // An empty list has no runs, so it gets a null pointer and a count of 0, and next() then fails
    // at once. Otherwise the pointer leads straight into the run's vector.
    m_items = runs.empty() ? nullptr : runs.front()->items.data();
    m_count = runs.empty() ? 0 : runs.front()->items.size();
    skipToMatch();
}

bool MItSelectionList::nextRun()
{
    const auto& runs = m_list.body().runs;
    // At the last run nothing is changed, so the position stays where it was.
    if (m_run + 1 >= runs.size()) return false;
    ++m_run;
    m_items = runs[m_run]->items.data();
    m_count = runs[m_run]->items.size();
    m_slot = 0;
    return true;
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
    start();
    return MStatus::kSuccess;
}

MStatus MItSelectionList::setFilter(MFn::Type filter)
{
    DV_MAIN_THREAD_ONLY("MItSelectionList::setFilter", MStatus::kFailure);
    m_filter = filter;
    // The old position may not match the new filter, so the walk starts again.
    return reset();
}

// A walk asks for every item's path, component and node: read as the list's
// calls by index read them.
MStatus MItSelectionList::getDagPath(MDagPath& path, MObject& component) const
{
    return dvhost::selection::readDagPath(
        dvhost::selection::readable(isDone() ? nullptr : &m_items[m_slot], "MItSelectionList::getDagPath"), path, component);
}

MStatus MItSelectionList::getDagPath(MDagPath& path) const
{
    MObject component;
    return getDagPath(path, component);
}

MStatus MItSelectionList::getDependNode(MObject& node) const
{
    return dvhost::selection::readDependNode(
        dvhost::selection::readable(isDone() ? nullptr : &m_items[m_slot], "MItSelectionList::getDependNode"), node);
}

MStatus MItSelectionList::getStrings(MStringArray& strings) const
{
    strings.clear();
    if (isDone()) return MStatus::kFailure;
    return MSelectionList::stringsOf(m_items[m_slot], strings);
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
    // Asked first because a DAG node is a dependency node too and would otherwise be reported as
    // kDNselectionItem.
    if (dvhost::scene::dagNodeOf(node)) return kDagSelectionItem;
    return dvhost::scene::nodeOf(node) ? kDNselectionItem : kUnknownItem;
}

bool MItSelectionList::hasComponents(MStatus* status) const
{
    // False can mean a whole item or a finished walk; only the status tells them apart.
    dvSetStatus(status, isDone() ? MStatus::kFailure : MStatus::kSuccess);
    return !isDone() && !m_items[m_slot].component.isNull();
}
