// Devkit-style plug-in: a dependency node with compute.
//   dkWave  angle (an angle), amplitude, shape (enum: sine 0, cosine 1),
//           offset (a vector)  ->  output = amplitude * shape(angle),
//                                  outPoint = offset + (0, output, 0)
#include <cmath>

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnPlugin.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MTypeId.h>
#include <maya/MVector.h>

// Registers one dependency node type whose compute turns an angle, an amplitude and a wave choice
// into a scalar, then adds that scalar to the y component of a vector. initialize creates the
// attributes and keeps their handles in the static MObjects, which compute uses to find its data
// in the block. The affects relations declared there decide which outputs turn dirty when an input
// changes. A read of a dirty output leads to compute, which fills both outputs in one call.
class dkWave : public MPxNode {
public:
    static void* creator() { return new dkWave; }
    static MStatus initialize();
    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    static const MTypeId id;
    static MObject angle;
    static MObject amplitude;
    static MObject shape;
    static MObject offset;
    static MObject output;
    static MObject outPoint;
};

const MTypeId dkWave::id(0x7f7d1);
MObject dkWave::angle;
MObject dkWave::amplitude;
MObject dkWave::shape;
MObject dkWave::offset;
MObject dkWave::output;
MObject dkWave::outPoint;

MStatus dkWave::initialize()
{
    MStatus status;
    MFnUnitAttribute unitFn;
    // A unit attribute holds angles in radians whatever unit the interface shows, so compute can
    // hand the value straight to std::sin and std::cos.
    angle = unitFn.create("angle", "ang", MFnUnitAttribute::kAngle, 0.0, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    unitFn.setKeyable(true);

    MFnNumericAttribute numericFn;
    amplitude = numericFn.create("amplitude", "amp", MFnNumericData::kDouble, 1.0, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    offset = numericFn.create("offset", "off", MFnNumericData::k3Double, 0.0, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);

    MFnEnumAttribute enumFn;
    shape = enumFn.create("shape", "shp", 0, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    CHECK_MSTATUS_AND_RETURN_IT(enumFn.addField("sine", 0));
    CHECK_MSTATUS_AND_RETURN_IT(enumFn.addField("cosine", 1));

    output = numericFn.create("output", "out", MFnNumericData::kDouble, 0.0, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    // The function set works on the attribute it created last, so these flags must be set before
    // the next create call. They keep connections and setAttr from writing to the output, and keep
    // its value out of saved scenes.
    numericFn.setWritable(false);
    numericFn.setStorable(false);
    outPoint = numericFn.create("outPoint", "op", MFnNumericData::k3Double, 0.0, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    numericFn.setWritable(false);
    numericFn.setStorable(false);

    // Attributes have to be on the node before attributeAffects can relate them, so this loop
    // comes first.
    for (MObject* attribute : {&angle, &amplitude, &shape, &offset, &output, &outPoint})
        CHECK_MSTATUS_AND_RETURN_IT(addAttribute(*attribute));
    for (MObject* input : {&angle, &amplitude, &shape}) {
        CHECK_MSTATUS_AND_RETURN_IT(attributeAffects(*input, output));
        CHECK_MSTATUS_AND_RETURN_IT(attributeAffects(*input, outPoint));
    }
    // The scalar output does not depend on offset, so a change to offset dirties outPoint alone.
    CHECK_MSTATUS_AND_RETURN_IT(attributeAffects(offset, outPoint));
    return MS::kSuccess;
}

MStatus dkWave::compute(const MPlug& plug, MDataBlock& data)
{
    // A k3Double attribute has three child plugs, and a read of one component may ask for the
    // child, so the parent is tested too.
    if (plug != output && plug != outPoint && plug.parent() != outPoint) return MS::kUnknownParameter;
    const double radians = data.inputValue(angle).asDouble();
    // Any shape value other than 1 gives the sine. With amplitude 2 and an angle of pi/2, shape 0
    // yields 2 * 1 = 2.
    const double value = data.inputValue(amplitude).asDouble() *
                         (data.inputValue(shape).asShort() == 1 ? std::cos(radians) : std::sin(radians));
    data.outputValue(output).set(value);
    // An offset of (1, 2, 3) and a value of 2 give (1, 4, 3).
    const MVector moved = data.inputValue(offset).asVector() + MVector(0.0, value, 0.0);
    data.outputValue(outPoint).set(moved.x, moved.y, moved.z);
    // Both outputs were written above, so both are marked clean and a read of the second needs no
    // further compute.
    data.setClean(output);
    data.setClean(outPoint);
    return MS::kSuccess;
}

MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, PLUGIN_COMPANY, "1.0", "Any");
    return plugin.registerNode("dkWave", dkWave::id, dkWave::creator, dkWave::initialize);
}

MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    return plugin.deregisterNode(dkWave::id);
}
