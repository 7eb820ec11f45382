#include "dravelinNode.h"

#include <cstring>
#include <iterator>
#include <new>

#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>

#include "device/DeviceLink.h"
#include "plugin/PluginState.h"
#include "plugin/PublishedDegrees.h"

namespace {

// Device translation to the Translate outputs.
constexpr double kTranslateFactor = 30.0;

// One row per attribute, in the order they are added: the published floats,
// then the compounds over them. A compound takes as children, in table order,
// the rows that name it; the w of the quaternion stays beside its compound.
struct Output {
    const char* longName;
    const char* shortName;
    const char* compound; // the compound this float is a child of, or null
    double defaultValue;
    double (*value)(const MotionState&); // what is published; null for a compound
};

constexpr Output kOutputs[] = {
    {"TranslateX", "tx", "Translate", 0.0, [](const MotionState& m) { return m.poseSum.tx * kTranslateFactor; }},
    {"TranslateY", "ty", "Translate", 0.0, [](const MotionState& m) { return m.poseSum.ty * kTranslateFactor; }},
    {"TranslateZ", "tz", "Translate", 0.0, [](const MotionState& m) { return m.poseSum.tz * kTranslateFactor; }},
    {"RotateX", "rx", "Rotate", 0.0, [](const MotionState& m) { return m.eulerSum.x * kPublishedDegreesPerRadian; }},
    {"RotateY", "ry", "Rotate", 0.0, [](const MotionState& m) { return m.eulerSum.y * kPublishedDegreesPerRadian; }},
    {"RotateZ", "rz", "Rotate", 0.0, [](const MotionState& m) { return m.eulerSum.z * kPublishedDegreesPerRadian; }},
    {"TranslateX_0_1", "tx_0_1", "Translate_0_1", 0.0, [](const MotionState& m) { return m.translateSum01.x; }},
    {"TranslateY_0_1", "ty_0_1", "Translate_0_1", 0.0, [](const MotionState& m) { return m.translateSum01.y; }},
    {"TranslateZ_0_1", "tz_0_1", "Translate_0_1", 0.0, [](const MotionState& m) { return m.translateSum01.z; }},
    {"RotateX_0_1", "rx_0_1", "Rotate_0_1", 0.0, [](const MotionState& m) { return m.eulerSum01.x; }},
    {"RotateY_0_1", "ry_0_1", "Rotate_0_1", 0.0, [](const MotionState& m) { return m.eulerSum01.y; }},
    {"RotateZ_0_1", "rz_0_1", "Rotate_0_1", 0.0, [](const MotionState& m) { return m.eulerSum01.z; }},
    {"RotateqX", "rqx", "Rotateq", 0.0, [](const MotionState& m) { return m.poseSum.qx; }},
    {"RotateqY", "rqy", "Rotateq", 0.0, [](const MotionState& m) { return m.poseSum.qy; }},
    {"RotateqZ", "rqz", "Rotateq", 0.0, [](const MotionState& m) { return m.poseSum.qz; }},
    {"RotateqT", "rqt", nullptr, 1.0, [](const MotionState& m) { return m.poseSum.qw; }},
    {"Rotateq", "rotq", nullptr, 0.0, nullptr},
    {"Rotate", "rot", nullptr, 0.0, nullptr},
    {"Translate", "tran", nullptr, 0.0, nullptr},
    {"Rotate_0_1", "rot_0_1", nullptr, 0.0, nullptr},
    {"Translate_0_1", "tran_0_1", nullptr, 0.0, nullptr},
};

// The attribute of each row, made by initialize.
MObject attributes[std::size(kOutputs)];

// Makes the compound of row `index` over the rows that name it.
MObject makeCompound(MFnNumericAttribute& fn, std::size_t index)
{
    MObject children[3];
    std::size_t count = 0;
    for (std::size_t i = 0; i < std::size(kOutputs) && count < 3; ++i) {
        const char* compound = kOutputs[i].compound;
        if (compound && std::strcmp(compound, kOutputs[index].longName) == 0) children[count++] = attributes[i];
    }
    return fn.create(kOutputs[index].longName, kOutputs[index].shortName, children[0], children[1], children[2]);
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

void dravelinNode::setOutputs(MDataBlock& block, const MotionState& motion)
{
    for (std::size_t i = 0; i < std::size(kOutputs); ++i)
        if (kOutputs[i].value) block.outputValue(attributes[i]).set(static_cast<float>(kOutputs[i].value(motion)));
    // Clean outputs are not asked of compute, which has nothing to give.
    for (const MObject& attribute : attributes) block.setClean(attribute);
}

MStatus dravelinNode::initialize()
{
    // A published output is a float the scene reads but cannot set, and that is not saved.
    MFnNumericAttribute fn;
    for (std::size_t i = 0; i < std::size(kOutputs); ++i) {
        const Output& output = kOutputs[i];
        if (!output.value) {
            attributes[i] = makeCompound(fn, i);
            continue;
        }
        attributes[i] = fn.create(output.longName, output.shortName, MFnNumericData::kFloat, output.defaultValue);
        fn.setWritable(false);
        fn.setStorable(false);
    }

    for (const MObject& attribute : attributes) {
        MStatus status = addAttribute(attribute);
        if (!status) {
            status.perror("addAttribute");
            return status;
        }
    }

    startDeviceLink();
    return MStatus::kSuccess;
}
