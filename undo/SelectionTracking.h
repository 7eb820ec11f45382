#pragma once
// Keeps the undo store in step with selection changes. After a device edit, the
// first change of the selection records one more snapshot, of the objects that
// were selected before the change, and flags it: undo skips it and redo applies
// it, so each restore meets the selection that the host's own undo and redo of
// selection changes bring back. Main thread.

// The host's "SelectionChanged" callback; the client data is not used.
void selectionChangedCallback(void* clientData);
