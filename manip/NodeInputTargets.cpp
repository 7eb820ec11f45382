#include "NodeInputTargets.h"

#include <utility>

#include <maya/MDGContext.h>
#include <maya/MEulerRotation.h>
#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MQuaternion.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include "manip/ManipNode.h"
#include "manip/MotionFrame.h"
#include "manip/NodePlugs.h"
#include "plugin/PublishedDegrees.h"
#include "plugin/TraceSink.h"

namespace {

// Made once: every selected item of every report looks them up.
const MString kMapperInputs[] = {"TranslateXin", "TranslateYin", "TranslateZin",
                                 "RotateXin",    "RotateYin",    "RotateZin"};
const MString kManipMatrix = "matrix";
const MString kConversionInput = "input";

// "<label> = <node's name>\n"; the name is fetched only when someone reads the text.
void traceNodeName(const char* label, const MFnDependencyNode& node)
{
    if (tracing()) trace("%s = %s\n", label, node.name().asChar());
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
    MFnDependencyNode& node = item.nodeFn;
    if (!node.setObject(item.node)) return false;
    traceNodeName("NodeName", node);
    // Most selected nodes have no mapper inputs: they pay for one failed
    // lookup and make no plugs.
    MStatus status;
    MPlug first = node.findPlug(kMapperInputs[0], &status);
    if (!status) return false;
    MPlug inputs[6] = {std::move(first)};
    if (!findPlugs(node, kMapperInputs, inputs, 1)) return false;

    const MVector& e = frame.eulerAngles;
    const double values[6] = {frame.motionVector.x, frame.motionVector.y, frame.motionVector.z, e.x, e.y, e.z};
    for (unsigned i = 0; i < 6; ++i) inputs[i].setValue(static_cast<float>(values[i]));
    return true;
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
    MPlug channels[kManipChannelCount];
    if (!findManipChannels(node, channels)) return false;
    MStatus status;
    const MPlug matrixPlug = node.findPlug(kManipMatrix, &status);
    if (!status) return false;
    TraceSink("found manipManip\n");

    MObject data;
    matrixPlug.getValue(data, MDGContext::fsNormal);
    MFnMatrixData matrix(data, &status);
    if (!status) return false;
    TraceSink("successfully initiated MFnMatrixData\n");
    const MTransformationMatrix transformation = matrix.transformation(&status);
    if (!status) return false;
    TraceSink("successfully got transformation matrix\n");
    const MVector angles = transformation.eulerRotation().asVector() * kPublishedDegreesPerRadian;
    trace("euler angel = x:%f y:%f z:%f\n", angles.x, angles.y, angles.z);

    // The motion in the node's own frame; the base vector stays for the next item.
    const MVector& v = frame.motionVector;
    const MVector u = v * transformation.asRotateMatrix();
    trace("vector before = x:%f y:%f z:%f\n", v.x, v.y, v.z);
    trace("vector after = x:%f y:%f z:%f\n", u.x, u.y, u.z);

    float rotation[3] = {0.0f, 0.0f, 0.0f};
    double translation[3] = {0.0, 0.0, 0.0};
    for (unsigned i = 0; i < 3; ++i) channels[kManipLocalRotate + i].getValue(rotation[i], MDGContext::fsNormal);
    for (unsigned i = 0; i < 3; ++i) channels[kManipLocalTranslate + i].getValue(translation[i], MDGContext::fsNormal);

    trace("outvector before = x:%f y:%f z:%f\n", translation[0], translation[1], translation[2]);
    const MVector& e = frame.eulerAngles;
    for (unsigned i = 0; i < 3; ++i) {
        translation[i] += u[i];
        rotation[i] = static_cast<float>(rotation[i] + e[i]);
    }
    trace("outvector after = x:%f y:%f z:%f\n", translation[0], translation[1], translation[2]);

    for (unsigned i = 0; i < 3; ++i) channels[kManipLocalTranslate + i].setValue(translation[i]);
    for (unsigned i = 0; i < 3; ++i) channels[kManipLocalRotate + i].setValue(rotation[i]);
    return true;
}
