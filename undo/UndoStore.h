#pragma once
// The undo store: snapshots of the selected objects, taken before device edits
// change them and after, so the host's undo and redo can put either state back.
// Main thread only.
//
// The snapshots form a list with a current position. Saving is gated by a
// request counter: the undo command, the selection callback and undo itself
// grant one request each, and the next save consumes it (the motion driver
// calls the save on every pass; only the first pass of a gesture finds a
// request). A restore applies the current snapshot's records in order to the
// items of the active selection, each item classified the same way as when it
// was saved; records are matched to items by order alone.
//
// The store keeps only what the host's undo queue can still reach: each undo
// entry that granted a save is known to the store from its creation to its
// deletion, every snapshot belongs to the newest such entry at the time it was
// made, and when the host drops entries (queue length, flush, undo turned off)
// the snapshots at the front of the list that belong only to dropped entries
// are released. Snapshots after the current one (the redo side) are released
// when the next snapshot is taken.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MQuaternion.h>
#include <maya/MSelectionList.h>

// Saved world positions of the points of one object. Without index runs the
// positions are in walk order (CVs); with them, each position belongs to the
// point of its index (vertices and generic points, of which only some may be
// selected). The indices are kept as runs of consecutive indices, in the order
// of the positions: a whole mesh, or any one range of it, is a single run.
struct IndexRun {
    int first = 0;
    int count = 0;
};

struct SavedPoints {
    std::vector<IndexRun> indexRuns;
    MPointArray positions;
};

// The saved state of one object. Only the fields of its kind are filled; the
// others stay empty, and a restore reads only what is there.
struct UndoRecord {
    enum Kind { kNone = 0, kComponentPoints = 1, kTransform = 2, kChannelsOrGeometry = 3 };

    int m_nKind = kNone;
    std::unique_ptr<SavedPoints> m_pGeometryPoints; // kind 3: points of generic geometry
    // Held in the record itself, so saving a transform takes no heap block:
    // the first report of a gesture saves one record per selected transform.
    std::optional<MQuaternion> m_pRotation;         // kind 2: world rotation
    std::optional<MPoint> m_pTranslation;           // kind 2: world translation
    double m_scale[3] = {1.0, 1.0, 1.0};            // kind 2
    std::unique_ptr<SavedPoints> m_pComponentPoints; // kind 1: curve CVs, surface CVs, mesh vertices
    float m_localTranslate[3] = {0.0f, 0.0f, 0.0f}; // kind 3: the manip node's channels
    float m_localRotate[3] = {0.0f, 0.0f, 0.0f};

    // A kind-3 record without geometry points holds channel values.
    bool holdsChannels() const { return m_nKind == kChannelsOrGeometry && !m_pGeometryPoints; }
};

struct UndoSnapshot {
    UndoSnapshot() = default;
    // Releases the snapshots after this one one by one, so a long list does not
    // recurse once per snapshot.
    ~UndoSnapshot();
    UndoSnapshot(const UndoSnapshot&) = delete;
    UndoSnapshot& operator=(const UndoSnapshot&) = delete;

    std::unique_ptr<UndoSnapshot> m_pNext; // null at the end of the list
    UndoSnapshot* m_pPrev = nullptr;       // null in the first snapshot
    std::vector<UndoRecord> m_records;
    // While restoring: the next record to apply.
    size_t m_cursor = 0;
    bool m_bSelectionChange = false; // taken by the selection callback
    // The undone mark: every recorded edit is undone. Only ever on the first snapshot.
    bool m_bUndone = false;
    // The undo entry this snapshot belongs to (0: none).
    int m_entry = 0;
};

class UndoStore {
public:
    UndoStore() = default;
    UndoStore(const UndoStore&) = delete;
    UndoStore& operator=(const UndoStore&) = delete;

    // Starts a new current snapshot after the current one, releasing the
    // snapshots after the current one first.
    void beginSnapshot();
    // A new, empty record at the end of the current snapshot.
    UndoRecord& appendRecord();
    // Takes a snapshot of the active selection when a save was requested since
    // the last call; false when none was (nothing is recorded then).
    bool saveSelectionState();
    // Applies the current snapshot to the items of the active selection.
    void restoreSnapshot();

    // Grants one save.
    void requestSave() { ++m_nSaveRequests; }
    int saveRequests() const { return m_nSaveRequests; }

    // A new undo entry whose save is requested: the snapshots taken from now on
    // belong to it. Returns its number for closeEntry.
    int openEntry();
    // The host deleted the entry: it can no longer be undone or redone. A save
    // it requested and that was not taken is withdrawn, and the snapshots that
    // no remaining entry can reach are released.
    void closeEntry(int entry);
    // Releases every snapshot and forgets every entry and request (unload).
    void releaseAll();

    UndoSnapshot* head() const { return m_pHead.get(); }
    UndoSnapshot* current() const { return m_pCurrent; }
    void setCurrent(UndoSnapshot* snapshot) { m_pCurrent = snapshot; }
    const MSelectionList& savedSelection() const { return m_savedSelection; }
    size_t liveSnapshots() const { return m_snapshotCount; }

private:
    bool isLive(int entry) const;
    // Releases the snapshots from the head on that belong to entries already gone.
    void releaseUnreachable();
    void discardAfter(UndoSnapshot& snapshot);

    std::unique_ptr<UndoSnapshot> m_pHead;
    UndoSnapshot* m_pCurrent = nullptr; // null until the first save
    int m_nSaveRequests = 0;
    MSelectionList m_savedSelection; // the active selection of the last save
    size_t m_snapshotCount = 0;
    int m_lastEntry = 0;            // the newest entry opened
    int m_pendingEntry = 0;         // an entry whose granted save is not taken yet
    std::vector<int> m_liveEntries; // entries the host still keeps, ascending
};

extern UndoStore undoStore;
