#pragma once
// The manip node of a selected DAG node: the first node of the manip kind
// downstream of it, and the local channels that carry its motion. The motion
// walk adds the motion to those channels; the undo store saves and restores
// them, so both find the same node the same way. Main thread only.

#include <maya/MFnDependencyNode.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>

// localTranslateX, Y, Z, then localRotateX, Y, Z.
constexpr unsigned kManipChannelCount = 6;
constexpr unsigned kManipLocalTranslate = 0;
constexpr unsigned kManipLocalRotate = 3;

// Attaches `manip` to the first manip node downstream of `node`; false when
// there is none.
bool findDownstreamManip(const MObject& node, MFnDependencyNode& manip);

// The manip node's local channels in the order above; false at the first one
// it lacks.
bool findManipChannels(const MFnDependencyNode& manip, MPlug (&channels)[kManipChannelCount]);
