#include "undo/UndoStore.h"

UndoStore undoStore;

// No save is ever requested until the undo command exists, so there is
// nothing to record yet.
bool UndoStore::saveSelectionState() { return false; }
