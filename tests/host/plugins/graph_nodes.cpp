// Test plug-in of the graph tests: two node types registered through MFnPlugin,
// and commands that try registrations the host must refuse or that leave an
// "idle" callback installed at unload.
//
//   graphPlugNode   in (float, storable) -> out = 2 * in
//   graphPlugOther  level (float)
//   graphPlugTry OP   result: the MStatus code of registering "graphPlugNode" again
//                     (OP "name"), of a taken id (OP "id"), or of deregistering a
//                     type this plug-in did not register (OP "foreign")
//   graphPlugLeaveIdle  installs an "idle" callback it never removes
#include <maya/MApiVersion.h>
#include <maya/MDataBlock.h>
#include <maya/MEventMessage.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnPlugin.h>
#include <maya/MPxCommand.h>
#include <maya/MPxNode.h>

namespace {

MObject g_plugin;
int g_idleCalls = 0;

class PlugNode : public MPxNode {
public:
    static inline MObject in, out;
    static void* creator() { return new PlugNode; }
    static MStatus initialize()
    {
        MFnNumericAttribute fn;
        in = fn.create("in", "i", MFnNumericData::kFloat, 0.0);
        out = fn.create("out", "o", MFnNumericData::kFloat, 0.0);
        fn.setWritable(false);
        fn.setStorable(false);
        MStatus status = addAttribute(in);
        if (status) status = addAttribute(out);
        if (status) status = attributeAffects(in, out);
        return status;
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override
    {
        if (plug != out) return MStatus::kUnknownParameter;
        data.outputValue(out).set(2.0f * data.inputValue(in).asFloat());
        data.setClean(out);
        return MStatus::kSuccess;
    }
};

class OtherNode : public MPxNode {
public:
    static void* creator() { return new OtherNode; }
    static MStatus initialize()
    {
        MFnNumericAttribute fn;
        return addAttribute(fn.create("level", "lv", MFnNumericData::kFloat, 1.0));
    }
};

class TryCmd : public MPxCommand {
public:
    static void* creator() { return new TryCmd; }
    MStatus doIt(const MArgList& args) override
    {
        MFnPlugin plugin(g_plugin);
        MString op = args.asString(0);
        MStatus status;
        if (op == "name") status = plugin.registerNode("graphPlugNode", MTypeId(0x7f5ff), PlugNode::creator, PlugNode::initialize);
        else if (op == "id") status = plugin.registerNode("graphPlugFresh", MTypeId(0x7f500), PlugNode::creator, PlugNode::initialize);
        else if (op == "foreign") status = plugin.deregisterNode(MTypeId(0x7f001));
        setResult(static_cast<int>(status.statusCode()));
        return MStatus::kSuccess;
    }
};

void countIdle(void*) { ++g_idleCalls; }

class LeaveIdleCmd : public MPxCommand {
public:
    static void* creator() { return new LeaveIdleCmd; }
    MStatus doIt(const MArgList&) override
    {
        MStatus status;
        MEventMessage::addEventCallback("idle", countIdle, nullptr, &status);
        return status;
    }
};

} // namespace

PLUGIN_EXPORT const char MApiVersion[] = DVHOST_API_VERSION;

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    g_plugin = obj;
    MFnPlugin plugin(obj, "Graph Tests", "1.0", "400");
    MStatus status = plugin.registerNode("graphPlugNode", MTypeId(0x7f500), PlugNode::creator, PlugNode::initialize);
    if (status) status = plugin.registerNode("graphPlugOther", MTypeId(0x7f501), OtherNode::creator, OtherNode::initialize);
    if (status) status = plugin.registerCommand("graphPlugTry", TryCmd::creator);
    if (status) status = plugin.registerCommand("graphPlugLeaveIdle", LeaveIdleCmd::creator);
    return status;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    plugin.deregisterCommand("graphPlugLeaveIdle");
    plugin.deregisterCommand("graphPlugTry");
    MStatus status = plugin.deregisterNode(MTypeId(0x7f501));
    if (status) status = plugin.deregisterNode(MTypeId(0x7f500));
    g_plugin = MObject();
    return status;
}
