#include "ManipNode.h"

#include <maya/MFn.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include "manip/NodePlugs.h"

namespace {

// Made once: every selected item of every report looks them up.
const MString kChannelNames[kManipChannelCount] = {"localTranslateX", "localTranslateY", "localTranslateZ",
                                                   "localRotateX",    "localRotateY",    "localRotateZ"};

} // namespace

bool findDownstreamManip(const MObject& node, MFnDependencyNode& manip)
{
    // A walk that finds no manip node fails at construction (its current node
    // would be null, to which no function set attaches).
    MStatus status;
    MItDependencyGraph downstream(node, MFn::kManip3D, MItDependencyGraph::kDownstream,
                                  MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel, &status);
    if (!status) return false;
    return static_cast<bool>(manip.setObject(downstream.thisNode()));
}

bool findManipChannels(const MFnDependencyNode& manip, MPlug (&channels)[kManipChannelCount])
{
    return findPlugs(manip, kChannelNames, channels);
}
