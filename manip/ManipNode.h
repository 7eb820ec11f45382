#pragma once
// The manip node of a selected DAG node: the first node of the manip kind
// downstream of it, and the local channels that carry its motion. The motion
// walk adds the motion to those channels; the undo store saves and restores
// them, so both find the same node the same way. Main thread only.

#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

// localTranslateX, Y, Z, then localRotateX, Y, Z.
constexpr unsigned kManipChannelCount = 6;
constexpr unsigned kManipLocalTranslate = 0;
constexpr unsigned kManipLocalRotate = 3;

// Attaches `manip` to the first manip node downstream of `node`; false when
// there is none. Inline: the motion walk asks it for every selected item, and
// nearly every answer is no.
inline bool findDownstreamManip(const MObject& node, MFnDependencyNode& manip)
{
    // A walk that finds no manip node fails at construction (its current node
    // would be null, to which no function set attaches).
    MStatus status;
    MItDependencyGraph downstream(node, MFn::kManip3D, MItDependencyGraph::kDownstream,
                                  MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel, &status);
    if (!status) return false;
    return static_cast<bool>(manip.setObject(downstream.thisNode()));
}

// The manip node's local channels in the order above; false at the first one
// it lacks.
bool findManipChannels(const MFnDependencyNode& manip, MPlug (&channels)[kManipChannelCount]);
