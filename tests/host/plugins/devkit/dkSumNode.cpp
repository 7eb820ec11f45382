// Devkit-style plug-in: a node whose compute walks multi attributes.
//   dkSum  input (multi, double), pick (int)  ->
//          output   the sum of every input element
//          count    how many input elements there are
//          highest  the logical index of the last input element (-1 with none)
//          picked   input[pick], 0 when that element does not exist
//          running  (multi) running[i] = the sum of the inputs up to and including
//                   input[i], one element per input element, built with MArrayDataBuilder
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnPlugin.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MTypeId.h>

// A dependency node that derives five outputs from one sparse multi input. initialize creates the
// attributes, stores them in the static members and declares which inputs dirty which outputs;
// compute later uses those members to recognise the requested plug and to reach the data block. A
// request for one output computes them all and marks them clean, so the others need no second
// pass. With input[0]=1, input[2]=4, input[5]=2 and pick=2, the results are output 7, count 3,
// highest 5, picked 4 and running[0]=1, running[2]=5, running[5]=7.
class dkSum : public MPxNode {
public:
    static void* creator() { return new dkSum; }
    static MStatus initialize();
    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    static const MTypeId id;
    static MObject input;
    static MObject pick;
    static MObject output;
    static MObject count;
    static MObject highest;
    static MObject picked;
    static MObject running;
};

// The id identifies the node type to Maya and in binary scene files, and both registration and
// deregistration use it, so it must stay the same.
const MTypeId dkSum::id(0x7f7d2);
MObject dkSum::input;
MObject dkSum::pick;
MObject dkSum::output;
MObject dkSum::count;
MObject dkSum::highest;
MObject dkSum::picked;
MObject dkSum::running;

namespace {

// The value comes from compute, so the attribute is made neither writable, which rules out
// incoming connections, nor storable, which keeps it out of saved scenes. The outcome of create is
// passed back in status for the caller to check.
MObject makeOutput(const char* longName, const char* shortName, MFnNumericData::Type type, MStatus& status)
{
    MFnNumericAttribute fn;
    MObject attribute = fn.create(longName, shortName, type, 0.0, &status);
    fn.setWritable(false);
    fn.setStorable(false);
    return attribute;
}

} // namespace

MStatus dkSum::initialize()
{
    MStatus status;
    MFnNumericAttribute fn;
    input = fn.create("input", "in", MFnNumericData::kDouble, 0.0, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    CHECK_MSTATUS_AND_RETURN_IT(fn.setArray(true));
    fn.setKeyable(true);
    // create attaches fn to the new attribute, so the array and keyable settings of input have to
    // be made before this line.
    pick = fn.create("pick", "pk", MFnNumericData::kInt, 0.0, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);

    output = makeOutput("output", "out", MFnNumericData::kDouble, status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    count = makeOutput("count", "cnt", MFnNumericData::kInt, status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    highest = makeOutput("highest", "hi", MFnNumericData::kInt, status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    picked = makeOutput("picked", "pkd", MFnNumericData::kDouble, status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    running = makeOutput("running", "run", MFnNumericData::kDouble, status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    // makeOutput used its own function set, and fn still refers to pick; without this line the
    // array settings would land on pick.
    fn.setObject(running);
    CHECK_MSTATUS_AND_RETURN_IT(fn.setArray(true));
    fn.setUsesArrayDataBuilder(true);

    // Attributes must be on the node before attributeAffects can relate them, hence two separate
    // loops.
    for (MObject* attribute : {&input, &pick, &output, &count, &highest, &picked, &running})
        CHECK_MSTATUS_AND_RETURN_IT(addAttribute(*attribute));
    for (MObject* affected : {&output, &count, &highest, &picked, &running})
        CHECK_MSTATUS_AND_RETURN_IT(attributeAffects(input, *affected));
    // A change of pick dirties picked alone, as the sums do not depend on it.
    CHECK_MSTATUS_AND_RETURN_IT(attributeAffects(pick, picked));
    return MS::kSuccess;
}

MStatus dkSum::compute(const MPlug& plug, MDataBlock& data)
{
    // kUnknownParameter tells Maya that this node does not compute the plug.
    if (plug != output && plug != count && plug != highest && plug != picked && plug != running)
        return MS::kUnknownParameter;
    MStatus status;
    MArrayDataHandle inputs = data.inputArrayValue(input, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    const unsigned int elements = inputs.elementCount();

    MArrayDataHandle runningHandle = data.outputArrayValue(running, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    // A new builder is filled rather than the existing elements edited, so running ends up with
    // just the indices that input has now.
    MArrayDataBuilder builder(&data, running, elements, &status);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    double sum = 0.0;
    for (unsigned int i = 0; i < elements; ++i, inputs.next()) {
        sum += inputs.inputValue().asDouble();
        // elementIndex is the logical index, not the loop counter, so gaps in input show up as the
        // same gaps in running.
        builder.addElement(inputs.elementIndex()).set(sum);
    }
    CHECK_MSTATUS_AND_RETURN_IT(runningHandle.set(builder));
    runningHandle.setAllClean();

    int last = -1;
    // jumpToArrayElement takes a position among the existing elements, which gives the last one.
    // The check for 0 elements comes first because elements - 1 would wrap around.
    if (elements > 0 && inputs.jumpToArrayElement(elements - 1)) last = static_cast<int>(inputs.elementIndex());
    double pickedValue = 0.0;
    const int wanted = data.inputValue(pick).asInt();
    // jumpToElement takes a logical index and fails where no element exists, leaving 0. The sign
    // test keeps a negative pick from turning into a huge unsigned index.
    if (wanted >= 0 && inputs.jumpToElement(static_cast<unsigned int>(wanted))) pickedValue = inputs.inputValue().asDouble();

    data.outputValue(output).set(sum);
    data.outputValue(count).set(static_cast<int>(elements));
    data.outputValue(highest).set(last);
    data.outputValue(picked).set(pickedValue);
    for (MObject* done : {&output, &count, &highest, &picked}) data.setClean(*done);
    return MS::kSuccess;
}

MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, PLUGIN_COMPANY, "1.0", "Any");
    return plugin.registerNode("dkSum", dkSum::id, dkSum::creator, dkSum::initialize);
}

MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    return plugin.deregisterNode(dkSum::id);
}
