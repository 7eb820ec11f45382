/*
 * Adds up six float inputs over successive evaluations and publishes each sum twice, once
 * unbounded and once held to a range. Tables of attribute pointers describe the node: initialize
 * walks them to create, add and link the attributes, and compute uses one to decide which plugs it
 * answers. For such a plug, compute reads the inputs, adds them to totals kept in the instance and
 * writes the results into the data block. The attribute objects are shared by all instances, while
 * the totals belong to each one.
 */
#include "dravelinMapperNode.h"

#include <algorithm>
#include <array>
#include <new>

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MPlug.h>

// Binary scene files identify a node's type by this number, so changing it would leave saved nodes
// of this type unrecognised.
const MTypeId dravelinMapperNode::id(0x80013);

// Null until initialize fills them; the tables below therefore keep their addresses, not copies of
// them.
MObject dravelinMapperNode::translateXin;
MObject dravelinMapperNode::translateYin;
MObject dravelinMapperNode::translateZin;
MObject dravelinMapperNode::translateIn;
MObject dravelinMapperNode::rotateXin;
MObject dravelinMapperNode::rotateYin;
MObject dravelinMapperNode::rotateZin;
MObject dravelinMapperNode::rotateIn;
MObject dravelinMapperNode::translateX;
MObject dravelinMapperNode::translateY;
MObject dravelinMapperNode::translateZ;
MObject dravelinMapperNode::translate;
MObject dravelinMapperNode::rotateX;
MObject dravelinMapperNode::rotateY;
MObject dravelinMapperNode::rotateZ;
MObject dravelinMapperNode::rotate;
MObject dravelinMapperNode::translateX01;
MObject dravelinMapperNode::translateY01;
MObject dravelinMapperNode::translateZ01;
MObject dravelinMapperNode::translate01;
MObject dravelinMapperNode::rotateX01;
MObject dravelinMapperNode::rotateY01;
MObject dravelinMapperNode::rotateZ01;
MObject dravelinMapperNode::rotate01;

namespace {

using Node = dravelinMapperNode;

struct Names {
    MObject* attribute;
    const char* longName;
    const char* shortName;
};

// Three float children, X, Y, Z, and the compound over them, created in that order.
struct Group {
    bool isInput;
    std::array<Names, 3> children;
    Names compound;
};

// The selection walk finds mapper inputs by the long names "TranslateXin" to "RotateZin", so
// renaming one here would stop it from writing motion into this node.
const std::array<Group, 6> kGroups{{
    {true,
     {{{&Node::translateXin, "TranslateXin", "txi"},
       {&Node::translateYin, "TranslateYin", "tyi"},
       {&Node::translateZin, "TranslateZin", "tzi"}}},
     {&Node::translateIn, "Translate_in", "tran_in"}},
    {true,
     {{{&Node::rotateXin, "RotateXin", "rxi"},
       {&Node::rotateYin, "RotateYin", "ryi"},
       {&Node::rotateZin, "RotateZin", "rzi"}}},
     {&Node::rotateIn, "Rotate_in", "rot_in"}},
    {false,
     {{{&Node::translateX, "TranslateX", "tx"},
       {&Node::translateY, "TranslateY", "ty"},
       {&Node::translateZ, "TranslateZ", "tz"}}},
     {&Node::translate, "Translate", "tran"}},
    {false,
     {{{&Node::rotateX, "RotateX", "rx"},
       {&Node::rotateY, "RotateY", "ry"},
       {&Node::rotateZ, "RotateZ", "rz"}}},
     {&Node::rotate, "Rotate", "rot"}},
    {false,
     {{{&Node::translateX01, "TranslateX_0_1", "tx_0_1"},
       {&Node::translateY01, "TranslateY_0_1", "ty_0_1"},
       {&Node::translateZ01, "TranslateZ_0_1", "tz_0_1"}}},
     {&Node::translate01, "Translate_0_1", "tran_0_1"}},
    {false,
     {{{&Node::rotateX01, "RotateX_0_1", "rx_0_1"},
       {&Node::rotateY01, "RotateY_0_1", "ry_0_1"},
       {&Node::rotateZ01, "RotateZ_0_1", "rz_0_1"}}},
     {&Node::rotate01, "Rotate_0_1", "rot_0_1"}},
}};

// Children are added before their compounds.
const std::array<const MObject*, 24> kAdditionOrder{
    &Node::translateX,   &Node::translateY,   &Node::translateZ,   &Node::rotateX,
    &Node::rotateY,      &Node::rotateZ,      &Node::translateXin, &Node::translateYin,
    &Node::translateZin, &Node::rotateXin,    &Node::rotateYin,    &Node::rotateZin,
    &Node::translateX01, &Node::translateY01, &Node::translateZ01, &Node::rotateX01,
    &Node::rotateY01,    &Node::rotateZ01,    &Node::rotate,       &Node::translate,
    &Node::rotateIn,     &Node::translateIn,  &Node::rotate01,     &Node::translate01,
};

// A change to TranslateXin, for example, marks TranslateX and TranslateX_0_1 dirty and leaves
// TranslateY as it was.
struct Affects {
    const MObject* input;
    const MObject* output;
};

// Each input drives only the two outputs of its own axis; the compounds take part
// in no dependency of their own.
const std::array<Affects, 12> kAffects{{
    {&Node::translateXin, &Node::translateX},   {&Node::translateYin, &Node::translateY},
    {&Node::translateZin, &Node::translateZ},   {&Node::rotateXin, &Node::rotateX},
    {&Node::rotateYin, &Node::rotateY},         {&Node::rotateZin, &Node::rotateZ},
    {&Node::translateXin, &Node::translateX01}, {&Node::translateYin, &Node::translateY01},
    {&Node::translateZin, &Node::translateZ01}, {&Node::rotateXin, &Node::rotateX01},
    {&Node::rotateYin, &Node::rotateY01},       {&Node::rotateZin, &Node::rotateZ01},
}};

// The plugs compute answers: the twelve simple outputs and their four compounds.
const std::array<const MObject*, 16> kComputedOutputs{
    &Node::translateX,   &Node::translateY,   &Node::translateZ,   &Node::translate,
    &Node::rotateX,      &Node::rotateY,      &Node::rotateZ,      &Node::rotate,
    &Node::translateX01, &Node::translateY01, &Node::translateZ01, &Node::translate01,
    &Node::rotateX01,    &Node::rotateY01,    &Node::rotateZ01,    &Node::rotate01,
};

// Holds a running value between -1.0 and 1.0. The second test is written so that
// a NaN, which fails every comparison, lands on -1.0 rather than staying NaN.
float held(float value)
{
    // For example, 1.25 comes back as 1.0, -3.0 as -1.0 and 0.5 unchanged.
    if (value > 1.0f) value = 1.0f;
    if (!(value >= -1.0f)) value = -1.0f;
    return value;
}

} // namespace

void* dravelinMapperNode::creator()
{
    // A failed allocation gives the host a null pointer instead of an exception.
    return new (std::nothrow) dravelinMapperNode;
}

MStatus dravelinMapperNode::initialize()
{
    MFnNumericAttribute numeric;
    for (const Group& group : kGroups) {
        for (const Names& child : group.children) {
            *child.attribute =
                numeric.create(child.longName, child.shortName, MFnNumericData::kFloat, 0.0);
            // The setters act on the attribute that create made last, so they have to run before
            // the next child is created.
            if (group.isInput) {
                numeric.setStorable(true);
                numeric.setWritable(true);
                numeric.setReadable(true);
            } else {
                numeric.setWritable(false);
                numeric.setReadable(true);
            }
        }
        *group.compound.attribute =
            numeric.create(group.compound.longName, group.compound.shortName,
                           *group.children[0].attribute, *group.children[1].attribute,
                           *group.children[2].attribute);
    }

    // attributeAffects needs both its attributes on the node type already, so this whole loop
    // comes before the next one. The first failure ends initialize and goes back to the caller.
    for (const MObject* attribute : kAdditionOrder) {
        const MStatus status = addAttribute(*attribute);
        if (!status) {
            status.perror("addAttribute");
            return status;
        }
    }

    for (const Affects& affects : kAffects) {
        const MStatus status = attributeAffects(*affects.input, *affects.output);
        if (!status) {
            status.perror("attributeAffects()");
            return status;
        }
    }
    return MStatus::kSuccess;
}

MStatus dravelinMapperNode::compute(const MPlug& plug, MDataBlock& data)
{
    // Tested before the totals are touched, so a plug that is refused adds nothing to them.
    const bool computed = std::ranges::any_of(
        kComputedOutputs, [&plug](const MObject* output) { return plug == *output; });
    if (!computed) return MStatus::kInvalidParameter;

    // Ties one input to its two outputs and two totals. The totals are references to this
    // instance's members, so writing through an Axis updates the node even though the array itself
    // is const.
    struct Axis {
        const MObject& input;
        const MObject& output;
        const MObject& output01;
        float& total;
        float& total01;
    };
    const std::array<Axis, 6> axes{{
        {translateXin, translateX, translateX01, translateTotal.x, translateTotal01.x},
        {translateYin, translateY, translateY01, translateTotal.y, translateTotal01.y},
        {translateZin, translateZ, translateZ01, translateTotal.z, translateTotal01.z},
        {rotateXin, rotateX, rotateX01, rotateTotal.x, rotateTotal01.x},
        {rotateYin, rotateY, rotateY01, rotateTotal.y, rotateTotal01.y},
        {rotateZin, rotateZ, rotateZ01, rotateTotal.z, rotateTotal01.z},
    }};

    std::array<MDataHandle, 6> inputs;
    std::array<MDataHandle, 12> outputs;
    for (std::size_t i = 0; i < axes.size(); ++i) inputs[i] = data.inputValue(axes[i].input);
    // Slot 2i holds the unbounded output of axis i and slot 2i + 1 the held one: RotateYin is axis
    // 4, so its outputs sit in slots 8 and 9.
    for (std::size_t i = 0; i < axes.size(); ++i) {
        outputs[2 * i] = data.outputValue(axes[i].output);
        outputs[2 * i + 1] = data.outputValue(axes[i].output01);
    }

    // Both sums are single-precision: the totals and the inputs are floats.
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const float input = inputs[i].asFloat();
        // References into the data block: assigning to them below is what publishes the results.
        float& value = outputs[2 * i].asFloat();
        float& value01 = outputs[2 * i + 1].asFloat();
        value = axes[i].total + input;
        // The held sum builds on the total already held, so it leaves a limit at once when the
        // input changes sign. On a new node, inputs of 0.5, 0.5, 0.5 and -0.5 take the unbounded
        // sum through 0.5, 1.0, 1.5, 1.0 and the held one through 0.5, 1.0, 1.0, 0.5.
        value01 = held(axes[i].total01 + input);
        axes[i].total = value;
        axes[i].total01 = value01;
    }

    // All twelve are marked clean, not just the one asked for: an output left dirty would bring
    // the host back into compute and add the same inputs a second time.
    for (MDataHandle& output : outputs) output.setClean();
    for (MDataHandle& input : inputs) input.setClean();
    return MStatus::kSuccess;
}
