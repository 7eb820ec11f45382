#include "dravelinNode.h"

#include <new>

#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>

#include "device/DeviceLink.h"
#include "plugin/PluginState.h"

namespace {

// A published output: a float the scene reads but cannot set, and that is not saved.
MObject makeOutput(MFnNumericAttribute& fn, const char* longName, const char* shortName, double defaultValue = 0.0)
{
    MObject attribute = fn.create(longName, shortName, MFnNumericData::kFloat, defaultValue);
    fn.setWritable(false);
    fn.setStorable(false);
    return attribute;
}

} // namespace

const MTypeId dravelinNode::id(0x80012);

dravelinNode::~dravelinNode()
{
    if (pluginState.outputNode == this) pluginState.outputNode = nullptr;
}

void* dravelinNode::creator()
{
    auto* node = new (std::nothrow) dravelinNode;
    pluginState.outputNode = node;
    if (node) node->setExistWithoutInConnections(true);
    return node;
}

MStatus dravelinNode::compute(const MPlug&, MDataBlock&)
{
    // The idle dispatcher sets the outputs and marks them clean; there is nothing to compute.
    return MStatus::kSuccess;
}

MStatus dravelinNode::connectionMade(const MPlug&, const MPlug& otherPlug, bool)
{
    // Reading the other end evaluates it once, as the connection is made; the value itself is not needed.
    float value = 0.0f;
    static_cast<void>(otherPlug.getValue(value, MDGContext::fsNormal));
    return MStatus::kSuccess;
}

MStatus dravelinNode::connectionBroken(const MPlug&, const MPlug&, bool)
{
    return MStatus::kSuccess;
}

MStatus dravelinNode::initialize()
{
    DravelinAttributes& a = pluginState.attributes;
    MFnNumericAttribute fn;

    a.translateX = makeOutput(fn, "TranslateX", "tx");
    a.translateY = makeOutput(fn, "TranslateY", "ty");
    a.translateZ = makeOutput(fn, "TranslateZ", "tz");
    a.translate = fn.create("Translate", "tran", a.translateX, a.translateY, a.translateZ);
    a.rotateX = makeOutput(fn, "RotateX", "rx");
    a.rotateY = makeOutput(fn, "RotateY", "ry");
    a.rotateZ = makeOutput(fn, "RotateZ", "rz");
    a.rotate = fn.create("Rotate", "rot", a.rotateX, a.rotateY, a.rotateZ);
    a.rotateqX = makeOutput(fn, "RotateqX", "rqx");
    a.rotateqY = makeOutput(fn, "RotateqY", "rqy");
    a.rotateqZ = makeOutput(fn, "RotateqZ", "rqz");
    a.rotateqT = makeOutput(fn, "RotateqT", "rqt", 1.0);
    // The w component stays a separate attribute beside the three-child compound.
    a.rotateq = fn.create("Rotateq", "rotq", a.rotateqX, a.rotateqY, a.rotateqZ);
    a.translateX01 = makeOutput(fn, "TranslateX_0_1", "tx_0_1");
    a.translateY01 = makeOutput(fn, "TranslateY_0_1", "ty_0_1");
    a.translateZ01 = makeOutput(fn, "TranslateZ_0_1", "tz_0_1");
    a.translate01 = fn.create("Translate_0_1", "tran_0_1", a.translateX01, a.translateY01, a.translateZ01);
    a.rotateX01 = makeOutput(fn, "RotateX_0_1", "rx_0_1");
    a.rotateY01 = makeOutput(fn, "RotateY_0_1", "ry_0_1");
    a.rotateZ01 = makeOutput(fn, "RotateZ_0_1", "rz_0_1");
    a.rotate01 = fn.create("Rotate_0_1", "rot_0_1", a.rotateX01, a.rotateY01, a.rotateZ01);

    const MObject* const additionOrder[] = {
        &a.translateX,   &a.translateY,   &a.translateZ,   &a.rotateX,     &a.rotateY,     &a.rotateZ,
        &a.translateX01, &a.translateY01, &a.translateZ01, &a.rotateX01,   &a.rotateY01,   &a.rotateZ01,
        &a.rotateqX,     &a.rotateqY,     &a.rotateqZ,     &a.rotateqT,    &a.rotateq,     &a.rotate,
        &a.translate,    &a.rotate01,     &a.translate01,
    };
    for (const MObject* attribute : additionOrder) {
        MStatus status = addAttribute(*attribute);
        if (!status) {
            status.perror("addAttribute");
            return status;
        }
    }

    startDeviceLink();
    return MStatus::kSuccess;
}
