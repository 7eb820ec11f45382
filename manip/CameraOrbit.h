#pragma once
// Camera mode: the active view's camera orbits the last selected item instead
// of anything in the scene moving. The camera turns about the pivot by the
// inverse of the controller's rotation and moves against its translation,
// scaled by how far the pivot is from the camera, so the scene seems to turn
// and slide under the hand. The per-axis gains are for the selection: the
// camera takes the motion before them. Main thread only.
//
// Row vectors (p * M applies M); translations in scene units, rotations as
// quaternions (x, y, z, w).

struct MotionState;

// Sets `pluginState.orbitPivot` from the active selection: the last item that
// a target kind takes decides (a transform its world translation, components
// the centre of their box). With nothing that qualifies the pivot stays.
void computeOrbitPivot();

// One report in camera mode: no undo entry, no snapshot, nothing selected moves.
void orbitCamera(const MotionState& motion);
