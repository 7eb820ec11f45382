#include "undo/UndoStore.h"

#include <algorithm>

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>

#include "plugin/TraceSink.h"
#include "undo/SelectedObject.h"

UndoStore undoStore;

UndoSnapshot::~UndoSnapshot()
{
    std::unique_ptr<UndoSnapshot> next = std::move(m_pNext);
    while (next) next = std::move(next->m_pNext);
}

void UndoStore::discardAfter(UndoSnapshot& snapshot)
{
    for (UndoSnapshot* s = snapshot.m_pNext.get(); s; s = s->m_pNext.get()) --m_snapshotCount;
    snapshot.m_pNext.reset();
}

void UndoStore::beginSnapshot()
{
    if (!m_pCurrent) m_pCurrent = m_pHead.get();
    auto made = std::make_unique<UndoSnapshot>();
    made->m_entry = m_lastEntry;
    UndoSnapshot* snapshot = made.get();
    if (!m_pHead) {
        m_pHead = std::move(made);
    } else {
        discardAfter(*m_pCurrent);
        // A new edit after everything was undone: the edits before it are
        // done again as far as this list is concerned, so a redo of the new
        // edit goes forward from here instead of stopping on the mark.
        m_pCurrent->m_bUndone = false;
        snapshot->m_pPrev = m_pCurrent;
        m_pCurrent->m_pNext = std::move(made);
    }
    m_pCurrent = snapshot;
    ++m_snapshotCount;
}

UndoRecord& UndoStore::appendRecord()
{
    if (!m_pCurrent) m_pCurrent = m_pHead.get();
    return m_pCurrent->m_records.emplace_back();
}

bool UndoStore::saveSelectionState()
{
    if (m_nSaveRequests == 0) return false;
    --m_nSaveRequests;
    m_pendingEntry = 0;
    MGlobal::getActiveSelectionList(m_savedSelection);
    MStatus status;
    MItSelectionList items(m_savedSelection, MFn::kInvalid, &status);
    beginSnapshot();
    if (!status) return true;
    // One record per accepted item at most: made once, not grown step by step.
    m_pCurrent->m_records.reserve(m_savedSelection.length());

    MDagPath path;
    MObject component;
    SelectedObject object;
    for (; !items.isDone(); items.next()) {
        items.getDagPath(path, component);
        if (tracing()) trace("saving object (%s) data\n", path.fullPathName().asChar());
        object.take(path, component);
        if (object.accepted()) object.save(appendRecord());
    }
    return true;
}

void UndoStore::restoreSnapshot()
{
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    MStatus status;
    MItSelectionList items(active, MFn::kInvalid, &status);
    UndoSnapshot& snapshot = *m_pCurrent;
    snapshot.m_cursor = 0;
    if (!status) return;

    // Records go to the accepted items in selection order. They are applied
    // ancestors first: every record holds world values, and a parent put back
    // after its child (or a transform after its own CVs) would carry the child
    // away from the place just restored.
    struct Placement {
        MDagPath path;
        MObject component;
        SelectedObject object;
        const UndoRecord* record;
    };
    std::vector<Placement> placements;
    placements.reserve(snapshot.m_records.size());
    MDagPath path;
    MObject component;
    for (; !items.isDone() && snapshot.m_cursor < snapshot.m_records.size(); items.next()) {
        items.getDagPath(path, component);
        SelectedObject object(path, component);
        if (!object.accepted()) continue;
        placements.push_back({path, component, std::move(object), &snapshot.m_records[snapshot.m_cursor]});
        ++snapshot.m_cursor;
    }
    std::stable_sort(placements.begin(), placements.end(),
                     [](const Placement& a, const Placement& b) { return a.path.length() < b.path.length(); });
    // Point iterators take their shape's world matrix when they attach: after a
    // transform went back, the objects after it attach again.
    bool transformRestored = false;
    for (Placement& placement : placements) {
        if (transformRestored) placement.object.take(placement.path, placement.component);
        placement.object.restore(*placement.record);
        transformRestored = transformRestored || placement.object.kind() == SelectedObject::Kind::Transform;
    }
}

int UndoStore::openEntry()
{
    ++m_lastEntry;
    m_liveEntries.push_back(m_lastEntry);
    m_pendingEntry = m_lastEntry;
    requestSave();
    return m_lastEntry;
}

bool UndoStore::isLive(int entry) const
{
    return std::binary_search(m_liveEntries.begin(), m_liveEntries.end(), entry);
}

void UndoStore::closeEntry(int entry)
{
    auto found = std::lower_bound(m_liveEntries.begin(), m_liveEntries.end(), entry);
    if (found == m_liveEntries.end() || *found != entry) return;
    m_liveEntries.erase(found);
    // Dropped before its save was taken (undo is off, so the host did not keep
    // it): nothing could ever restore that snapshot.
    if (entry == m_pendingEntry && m_nSaveRequests > 0) {
        --m_nSaveRequests;
        m_pendingEntry = 0;
    }
    releaseUnreachable();
}

// The entries the host drops from the old end of its queue own the snapshots at
// the head of the list. Once they are gone, the oldest snapshot that a
// remaining entry owns becomes the head, as if it had been the first one made.
// If the current position was among the released ones, every remaining entry
// is undone, and the new head carries the undone mark.
void UndoStore::releaseUnreachable()
{
    if (!m_pHead || isLive(m_pHead->m_entry)) return;
    bool currentReleased = false;
    UndoSnapshot* kept = m_pHead.get();
    for (; kept && !isLive(kept->m_entry); kept = kept->m_pNext.get()) {
        currentReleased = currentReleased || kept == m_pCurrent;
        --m_snapshotCount;
    }
    if (!kept) {
        m_pHead.reset();
        m_pCurrent = nullptr;
        m_snapshotCount = 0;
        return;
    }
    std::unique_ptr<UndoSnapshot> newHead = std::move(kept->m_pPrev->m_pNext);
    kept->m_pPrev = nullptr;
    m_pHead = std::move(newHead);
    if (currentReleased) {
        m_pCurrent = kept;
        kept->m_bUndone = true;
    }
}

void UndoStore::releaseAll()
{
    m_pHead.reset();
    m_pCurrent = nullptr;
    m_snapshotCount = 0;
    m_nSaveRequests = 0;
    m_savedSelection.clear();
    m_liveEntries.clear();
    m_pendingEntry = 0;
}
