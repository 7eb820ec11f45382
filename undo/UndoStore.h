#pragma once
// The undo store: snapshots of the selected objects, taken before device edits
// change them and after, so the host's undo and redo can restore either state.
// Main thread only.

class UndoStore {
public:
    // Takes a snapshot of the active selection when a save was requested since
    // the last call; false when none was (nothing is recorded then).
    bool saveSelectionState();
};

extern UndoStore undoStore;
