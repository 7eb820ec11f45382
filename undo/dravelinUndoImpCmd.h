#pragma once
// dv_CreateUndoEntry N: puts one gesture of the controller on the host's undo
// queue. The motion driver runs it, with undo on, when a gesture begins, with
// the number of undo entries made so far; a matching number grants the undo
// store one save, which the driver's next call takes before it moves anything.
// Undo and redo move the store's current position and restore the snapshot
// found there, so entries must be undone and redone in queue order, as the
// host does.
//
// An entry that granted a save is known to the store until the host deletes
// it; the store then releases the snapshots that only that entry could reach.

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class dravelinUndoImpCmd : public MPxCommand {
public:
    ~dravelinUndoImpCmd() override;
    MStatus doIt(const MArgList& args) override;
    MStatus undoIt() override;
    MStatus redoIt() override;
    bool isUndoable() const override;
    static void* creator();

private:
    int m_entry = 0; // the store's number for this entry; 0 when it granted no save
};
