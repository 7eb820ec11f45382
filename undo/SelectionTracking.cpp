#include "undo/SelectionTracking.h"

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "plugin/TraceSink.h"
#include "undo/UndoStore.h"

namespace {

// The callback switches the active selection back to the old one and forward
// again, and the host tells it of both changes while it runs: those calls
// must record nothing, or the second one would find its own snapshot's
// selection (the old one) and the first would record the new selection twice.
bool g_inCallback = false;

class CallbackScope {
public:
    CallbackScope() { g_inCallback = true; }
    ~CallbackScope() { g_inCallback = false; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

} // namespace

void selectionChangedCallback(void*)
{
    if (g_inCallback) return;
    UndoStore& store = undoStore;
    if (!store.current()) store.setCurrent(store.head());
    if (!store.current()) return; // nothing recorded yet
    TraceSink("selection changed saving data\n");
    if (!store.current()->m_bSelectionChange) {
        CallbackScope scope;
        MSelectionList newSelection;
        TraceSink("saving new sel list and switching back to old\n");
        MGlobal::getActiveSelectionList(newSelection);
        // A copy: the save replaces the saved selection while it reads it.
        const MSelectionList oldSelection = store.savedSelection();
        MGlobal::setActiveSelectionList(oldSelection, MGlobal::kReplaceList);
        TraceSink("Creating selchange object\n");
        store.requestSave();
        store.saveSelectionState();
        store.current()->m_bSelectionChange = true;
        TraceSink("switching back to new sel list\n");
        MGlobal::setActiveSelectionList(newSelection, MGlobal::kReplaceList);
    }
    TraceSink("selection changed data saved\n");
}
