#pragma once
// What every target of one motion report shares, built once per applyMotion
// call and never changed by a target: each target derives its own translation
// from the base vector (times its distance from the camera, turned by its own
// matrix...), so one item's work cannot leak into the next item's.
//
// Units: scene units (centimetres), rotations as quaternions (x, y, z, w).
// Main thread only.

#include <maya/MQuaternion.h>
#include <maya/MVector.h>

struct MotionState;

struct MotionFrame {
    MVector motionVector;    // the report's translation after compensation and gains
    MQuaternion rotation;    // the report's rotation, applied unchanged by every target that turns
    MVector eulerAngles;     // the same rotation as XYZ euler angles in radians, for node inputs
    // Where the view's camera stood when the report was made, as the vector
    // from the origin: its cartesian form, worked out once, so a target's
    // distanceTo(camera) does not take the camera's w again for every item.
    MVector camera;
    bool vssMode = false;    // the motion goes only into mapper inputs
    bool scaleMode = false;  // left Alt held: transforms and geometry points scale instead
    bool uniformScale = false; // left Ctrl held too: every axis takes the x factor

    // The frame of one report; the keys are read now, once for the whole walk.
    static MotionFrame of(const MotionState& motion);
};
