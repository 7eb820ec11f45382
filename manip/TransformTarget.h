#pragma once
// The transform step of the walk: a selected transform moves by the motion
// times its distance from the camera and turns by the motion's rotation, both
// in world space; with left Alt held it scales by that translation instead
// (left Ctrl too: every axis by its x). Main thread only.

#include "manip/SelectedItem.h"

// Takes every item whose path attaches a transform function set: the walk
// runs it after writeOwnMapperInputs, which made that attach.
bool moveTransform(SelectedItem& item, const MotionFrame& frame);
