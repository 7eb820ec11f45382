// Test plug-in: a node whose outputs at its default inputs differ from the
// outputs' own defaults, so that a read straight after creation shows whether
// the host computed them.
//   freshOutputs  base (double, 1.5), gain (double, 2)  ->  out = base * gain + 1,
//                 point (double3) = (base, base * gain, out)
#include <maya/MApiVersion.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnPlugin.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

namespace {

// Defines one node type that derives a scalar and a three-component point from two doubles and
// writes both outputs in a single compute call. initialize stores the attribute handles that
// compute later reads, and makes each input affect each output. Load and unload both use this id,
// so they refer to the same node type.
constexpr unsigned kTypeId = 0x7f520;

class FreshOutputsNode : public MPxNode {
public:
    static inline MObject base, gain, out, point;
    static void* creator() { return new FreshOutputsNode; }
    static MStatus initialize()
    {
        MFnNumericAttribute fn;
        base = fn.create("base", "b", MFnNumericData::kDouble, 1.5);
        gain = fn.create("gain", "g", MFnNumericData::kDouble, 2.0);
        // With the default inputs compute gives 1.5 * 2 + 1 = 4, so a read of 0 means that this
        // default was returned instead of a computed value.
        out = fn.create("out", "o", MFnNumericData::kDouble, 0.0);
        fn.setWritable(false);
        fn.setStorable(false);
        point = fn.create("point", "pt", MFnNumericData::k3Double, 0.0);
        fn.setWritable(false);
        fn.setStorable(false);
        MStatus status;
        // status starts as success, and after a failure the remaining steps in these loops are
        // skipped, so the first error is the one returned.
        for (MObject* attribute : {&base, &gain, &out, &point})
            if (status) status = addAttribute(*attribute);
        for (MObject* input : {&base, &gain})
            for (MObject* output : {&out, &point})
                if (status) status = attributeAffects(*input, *output);
        return status;
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override
    {
        // A read of a single component of point can arrive as a child plug, which matches only
        // through its parent.
        if (plug != out && plug != point && plug.parent() != point) return MStatus::kUnknownParameter;
        const double b = data.inputValue(base).asDouble();
        const double g = data.inputValue(gain).asDouble();
        data.outputValue(out).set(b * g + 1.0);
        // The default inputs give (1.5, 3, 4).
        data.outputValue(point).set(b, b * g, b * g + 1.0);
        // Both outputs are fresh whichever one was asked for, so neither needs another compute
        // until an input changes.
        data.setClean(out);
        data.setClean(point);
        return MStatus::kSuccess;
    }
};

} // namespace

PLUGIN_EXPORT const char MApiVersion[] = DVHOST_API_VERSION;

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Graph Tests", "1.0", "400");
    return plugin.registerNode("freshOutputs", MTypeId(kTypeId), FreshOutputsNode::creator, FreshOutputsNode::initialize);
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    return plugin.deregisterNode(MTypeId(kTypeId));
}
