// Test plug-in whose uninitializePlugin takes nothing back, and fails once
// testLeakyFailUninit has been run.
#include <maya/MApiVersion.h>
#include <maya/MFnPlugin.h>
#include <maya/MPxCommand.h>

namespace {

// Registers two commands whose shared doIt sets this flag, and unloading reads the flag to choose
// between success and failure.
bool g_failUninit = false;

class FailUninitCmd : public MPxCommand {
public:
    static void* creator() { return new FailUninitCmd; }
    MStatus doIt(const MArgList&) override
    {
        g_failUninit = true;
        return MStatus::kSuccess;
    }
};

} // namespace

PLUGIN_EXPORT const char MApiVersion[] = DVHOST_API_VERSION;

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Leaky Tests", "0.9", "400");
    // Static data can outlive an earlier load in the same process, so the flag is reset here.
    g_failUninit = false;
    MStatus status = plugin.registerCommand("testLeakyCmd", FailUninitCmd::creator);
    // Both names use the same creator, so running either command sets the flag.
    if (status) status = plugin.registerCommand("testLeakyFailUninit", FailUninitCmd::creator);
    return status;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    return g_failUninit ? MStatus::kFailure : MStatus::kSuccess;
}
