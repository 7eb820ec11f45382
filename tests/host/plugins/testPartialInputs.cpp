// Test plug-in: a node with only the translation half of the mapper inputs
// ("TranslateXin", "TranslateYin", "TranslateZin", floats), so scenarios can
// show that a node lacking any of the six is not written.
#include <maya/MApiVersion.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnPlugin.h>
#include <maya/MPxNode.h>

namespace {

constexpr unsigned kTypeId = 0x7f510;

class PartialInputsNode : public MPxNode {
public:
    static void* creator() { return new PartialInputsNode; }
    static MStatus initialize()
    {
        MFnNumericAttribute fn;
        MStatus status;
        const char* const names[][2] = {{"TranslateXin", "txi"}, {"TranslateYin", "tyi"}, {"TranslateZin", "tzi"}};
        for (const auto& name : names)
            if (status) status = addAttribute(fn.create(name[0], name[1], MFnNumericData::kFloat, 0.0));
        return status;
    }
};

} // namespace

PLUGIN_EXPORT const char MApiVersion[] = DVHOST_API_VERSION;

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Partial Inputs Test", "1.0", "400");
    return plugin.registerNode("partialInputs", MTypeId(kTypeId), PartialInputsNode::creator,
                               PartialInputsNode::initialize);
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    return plugin.deregisterNode(MTypeId(kTypeId));
}
