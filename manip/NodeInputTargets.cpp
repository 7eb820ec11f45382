#include "NodeInputTargets.h"

#include <utility>

#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "manip/ManipMotion.h"
#include "manip/ManipNode.h"
#include "manip/MotionFrame.h"
#include "manip/NodePlugs.h"
#include "plugin/TraceSink.h"

namespace {

// Made once: every selected item of every report looks them up.
const MString kMapperInputs[] = {"TranslateXin", "TranslateYin", "TranslateZin",
                                 "RotateXin",    "RotateYin",    "RotateZin"};
const MString kConversionInput = "input";

void traceName(const char* label, const MFnDependencyNode& node) { trace("%s = %s\n", label, node.name().asChar()); }

// "<label> = <node's name>\n"; the name is fetched only when someone reads the
// text, and every item pays no more than the question.
inline void traceNodeName(const char* label, const MFnDependencyNode& node)
{
    if (tracing()) traceName(label, node);
}

// The node of the last plug that feeds `plug`.
bool feedingNode(const MPlug& plug, MObject& node)
{
    MPlugArray sources;
    plug.connectedTo(sources, true, false);
    if (sources.length() == 0) return false;
    MStatus status;
    node = sources[sources.length() - 1].node(&status);
    return static_cast<bool>(status);
}

// The node of the last plug that feeds `plug`, when there is one and it has
// mapper inputs. A mapper output driving an angle feeds it through the host's
// unit conversion node: the mapper is the node behind it.
bool feedingMapper(const MPlug& plug, MObject& mapper)
{
    MObject candidate;
    if (!feedingNode(plug, candidate)) return false;
    MStatus status;
    if (candidate.hasFn(MFn::kUnitConversion)) {
        const MPlug input = MFnDependencyNode(candidate).findPlug(kConversionInput, &status);
        if (!status || !feedingNode(input, candidate)) return false;
    }
    MFnDependencyNode node(candidate);
    traceNodeName("connected node", node);
    node.findPlug(kMapperInputs[0], &status);
    if (!status) return false;
    mapper = candidate;
    return true;
}

// The other five inputs after the first one found, and the report written
// into all six; false, nothing written, when one of the five is missing.
bool writeFoundInputs(const MFnDependencyNode& node, MPlug&& first, const MotionFrame& frame)
{
    MPlug inputs[6] = {std::move(first)};
    if (!findPlugs(node, kMapperInputs, inputs, 1)) return false;
    const MVector& e = frame.eulerAngles;
    const double values[6] = {frame.motionVector.x, frame.motionVector.y, frame.motionVector.z, e.x, e.y, e.z};
    for (unsigned i = 0; i < 6; ++i) inputs[i].setValue(static_cast<float>(values[i]));
    return true;
}

// Writes the six inputs when `node` (attached) has them all. Most selected
// nodes have none: they pay for one failed lookup and make no plugs.
inline bool writeInputsOf(const MFnDependencyNode& node, const MotionFrame& frame)
{
    traceNodeName("NodeName", node);
    MStatus status;
    MPlug first = node.findPlug(kMapperInputs[0], &status);
    return status && writeFoundInputs(node, std::move(first), frame);
}

} // namespace

bool findFeedingMapper(SelectedItem& item, const MotionFrame&)
{
    MStatus status;
    MFnDependencyNode node(item.node, &status);
    if (!status) return false;
    MPlugArray plugs;
    node.getConnections(plugs);
    for (unsigned i = 0; i < plugs.length(); ++i) {
        if (feedingMapper(plugs[i], item.node)) break;
    }
    return false;
}

bool writeMapperInputs(SelectedItem& item, const MotionFrame& frame)
{
    return item.nodeFn.setObject(item.node) && writeInputsOf(item.nodeFn, frame);
}

bool writeOwnMapperInputs(SelectedItem& item, const MotionFrame& frame)
{
    // The transform step's attach, made here: a whole transform's path ends at
    // the item's node, so its plugs are looked up through the same set.
    item.isTransform = static_cast<bool>(item.transform.setObject(item.path));
    if (item.isTransform && item.component.isNull()) return writeInputsOf(item.transform, frame);
    return writeMapperInputs(item, frame);
}

bool moveManipNode(SelectedItem& item, const MotionFrame& frame)
{
    // An item without a DAG path has no DAG node to search from. A whole
    // object's DAG node is the item's own node, the one its path ends at, so
    // that handle is not copied out of the path again for every item.
    if (!item.onDagPath) return false;
    MFnDependencyNode& node = item.nodeFn;
    const bool found = item.component.isNull() ? findDownstreamManip(item.node, node)
                                               : findDownstreamManip(item.path.node(), node);
    if (!found) return false;
    traceNodeName("NodeName", node);
    return addMotionToManip(node, frame);
}
