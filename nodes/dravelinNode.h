#pragma once
// The dravelin node: publishes the controller's accumulated motion on 21 output
// attributes that any attribute of the scene can be connected from. It computes
// nothing; the idle dispatcher writes the outputs of the newest instance
// straight into its data block. Registering the type starts the device link.
//
// Outputs (floats, not writable, not stored):
//   Translate  (TranslateX/Y/Z)        translation since the last reset x 30
//   Rotate     (RotateX/Y/Z)           Euler angles since the last reset, degrees (x 180/3.14)
//   Rotateq    (RotateqX/Y/Z), RotateqT the rotation since the last reset as a quaternion
//   Translate_0_1, Rotate_0_1          the running sums clamped to 0..1

#include <maya/MDataBlock.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

struct MotionState;

class dravelinNode : public MPxNode {
public:
    static const MTypeId id; // 0x80012

    ~dravelinNode() override;

    MStatus compute(const MPlug& plug, MDataBlock& dataBlock) override;
    MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc) override;
    MStatus connectionBroken(const MPlug& plug, const MPlug& otherPlug, bool asSrc) override;

    // Makes an instance and makes it the node that receives the outputs.
    static void* creator();
    // Adds the attributes, then starts the device link.
    static MStatus initialize();

    // Writes the motion onto the outputs in a dravelin node's data block and
    // marks them all clean.
    static void setOutputs(MDataBlock& block, const MotionState& motion);
};
