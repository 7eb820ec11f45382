#pragma once
// Direct manipulation: one motion report applied to the scene. In camera mode
// the view's camera moves and nothing else; otherwise a pending undo entry is
// recorded, the undo store saves the selection's state, and each selected item
// goes to the first target that takes it (see the step table in the source).
// Main thread only, inside the idle dispatcher, with `motion` the copy it took
// under the motion mutex.

struct MotionState;

void applyMotion(const MotionState& motion);
