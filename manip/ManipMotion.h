#pragma once
// One report's motion added to a manip node's local channels: the translation
// turned by the rotation of the node's matrix (row vector times matrix), the
// rotation's XYZ euler angles (radians) added to its local rotation. Kept apart
// from the walk's search for the node, which most selected items end with.
// Main thread only.

#include <maya/MFnDependencyNode.h>

struct MotionFrame;

// `manip` is attached to the manip node. False, and nothing written, when it
// lacks one of its local channels or its matrix, or the matrix cannot be read.
bool addMotionToManip(const MFnDependencyNode& manip, const MotionFrame& frame);
