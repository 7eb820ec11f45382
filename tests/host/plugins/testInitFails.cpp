// Test plug-in whose initializePlugin registers a command and then fails.
#include <maya/MApiVersion.h>
#include <maya/MFnPlugin.h>
#include <maya/MPxCommand.h>

namespace {

// Registers one command at load and then returns kNotFound, so the load reports failure after the
// registration has been made. The command returns a fixed string, so calling it afterwards shows
// whether it outlived the failed load.
class StillThereCmd : public MPxCommand {
public:
    static void* creator() { return new StillThereCmd; }
    MStatus doIt(const MArgList&) override
    {
        setResult("still registered");
        return MStatus::kSuccess;
    }
};

} // namespace

PLUGIN_EXPORT const char MApiVersion[] = DVHOST_API_VERSION;

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Failing Tests", "0.3", "Any");
    plugin.registerCommand("testInitFailsCmd", StillThereCmd::creator);
    return MStatus::kNotFound;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    return plugin.deregisterCommand("testInitFailsCmd");
}
