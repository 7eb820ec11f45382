/*
 * Puts a gesture on Maya's undo queue and walks the shared undo store when it is undone or redone.
 * doIt only opens a store entry, which grants the save that a later call takes. undoIt and redoIt
 * find their snapshot through the store's current position, so each depends on where the previous
 * call left it.
 */
#include "undo/dravelinUndoImpCmd.h"

#include <new>

#include "commands/CommandArgs.h"
#include "plugin/PluginState.h"
#include "plugin/TraceSink.h"
#include "undo/UndoStore.h"

namespace {
constexpr const char* kUsage = "dv_CreateUndoEntry ENTRY";
}

void* dravelinUndoImpCmd::creator()
{
    return new (std::nothrow) dravelinUndoImpCmd;
}

dravelinUndoImpCmd::~dravelinUndoImpCmd()
{
    if (m_entry != 0) undoStore.closeEntry(m_entry);
}

MStatus dravelinUndoImpCmd::doIt(const MArgList& args)
{
    if (!hasArgumentCount(args, 1, kUsage)) return MStatus::kInvalidParameter;
    MStatus status;
    const int entry = args.asInt(0, &status);
    if (!status) {
        displayError(MString("dv_CreateUndoEntry: \"") + args.asString(0) + "\" is not an entry number (usage: " +
                     kUsage + ")");
        return MStatus::kInvalidParameter;
    }
    // Another number (typed by hand, say) stands on the queue without a
    // snapshot of its own.
    if (entry == pluginState.undoEntryCount) {
        TraceSink("dravelinUndoImpCmd::doIt()\n");
        m_entry = undoStore.openEntry();
    }
    return MStatus::kSuccess;
}

bool dravelinUndoImpCmd::isUndoable() const
{
    TraceSink("dravelinUndoImpCmd::isUndoable()\n");
    return true;
}

// Between calls, the current snapshot is the one that undoes the newest applied edit. With A and B
// saved before two gestures, the first undo appends C, restores B and rests on A; the second
// restores A and marks it undone.
MStatus dravelinUndoImpCmd::undoIt()
{
    UndoStore& store = undoStore;
    TraceSink("dravelinUndoImpCmd::undoIt()\n");
    if (!store.current()) {
        TraceSink("m_pCurrent == NULL!!\n");
        return MStatus::kFailure;
    }
    if (!store.current()->m_pNext) {
        // The state after the last edit is not kept yet: keep it now, for the redo.
        TraceSink("Creating redo info object\n");
        store.requestSave();
        store.saveSelectionState();
        // The save made the new snapshot current, so step back to the state before the edit; the
        // new one stays reachable through m_pNext.
        store.setCurrent(store.current()->m_pPrev);
    }
    if (store.current()->m_bSelectionChange) {
        store.setCurrent(store.current()->m_pPrev);
        TraceSink("skipping selchanged data\n");
    }
    TraceSink("Begin undo\n");
    store.restoreSnapshot();
    TraceSink("End undo\n");
    UndoSnapshot* current = store.current();
    if (current->m_pPrev && !current->m_bUndone)
        store.setCurrent(current->m_pPrev);
    else
        current->m_bUndone = true;
    return MStatus::kSuccess;
}

MStatus dravelinUndoImpCmd::redoIt()
{
    UndoStore& store = undoStore;
    if (!store.current()) {
        store.setCurrent(store.head());
        return MStatus::kSuccess;
    }
    if (!store.current()->m_pNext) return MStatus::kFailure;
    // The mark means the position could not move back past the first snapshot, so clearing it
    // replaces the step forward.
    if (store.current()->m_bUndone)
        store.current()->m_bUndone = false;
    else
        store.setCurrent(store.current()->m_pNext.get());
    if (!store.current()->m_pNext) return MStatus::kFailure;
    store.setCurrent(store.current()->m_pNext.get());
    if (store.current()->m_bSelectionChange) TraceSink("redoing with selchange data\n");
    store.restoreSnapshot();
    // Rest one snapshot before the restored one: after redoing to C, B is current and the next
    // undo restores it.
    if (!store.current()->m_bSelectionChange) store.setCurrent(store.current()->m_pPrev);
    return MStatus::kSuccess;
}
