// Test plug-in that tries registrations and deregistrations the host must refuse,
// and reports the statuses it got through testDuplicateStatuses (one word per
// attempt: "what=code").
#include <string>
#include <vector>

#include <maya/MApiVersion.h>
#include <maya/MFnPlugin.h>
#include <maya/MPxCommand.h>

namespace {

// At load, runs a fixed series of command registrations and deregistrations and stores each status
// in this list, which a reporting command later returns. Only the registration of that reporting
// command decides the result of the load, so a refused attempt does not end it.
std::vector<std::string> g_statuses;

class NothingCmd : public MPxCommand {
public:
    static void* creator() { return new NothingCmd; }
};

class StatusesCmd : public MPxCommand {
public:
    static void* creator() { return new StatusesCmd; }
    MStatus doIt(const MArgList&) override
    {
        // Each entry is appended as its own string, so the result keeps the order of the attempts.
        for (const std::string& s : g_statuses) appendToResult(MString(s));
        return MStatus::kSuccess;
    }
};

// A success noted as "own" is stored as "own=0".
void note(const char* what, MStatus status) { g_statuses.push_back(std::string(what) + "=" + std::to_string(status.statusCode())); }

} // namespace

PLUGIN_EXPORT const char MApiVersion[] = DVHOST_API_VERSION;

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Duplicate Tests", "1.0", "Any");
    g_statuses.clear();
    note("builtin", plugin.registerCommand("undo", NothingCmd::creator));
    note("own", plugin.registerCommand("testDuplicateCmd", NothingCmd::creator));
    note("ownAgain", plugin.registerCommand("testDuplicateCmd", NothingCmd::creator));
    // This attempt and "deregisterOther" test a name owned by another plug-in only when the
    // plug-in that registers testCounter is loaded first.
    note("otherPlugin", plugin.registerCommand("testCounter", NothingCmd::creator));
    note("badName", plugin.registerCommand("bad name", NothingCmd::creator));
    note("noCreator", plugin.registerCommand("testDuplicateNoCreator", nullptr));
    note("deregisterOther", plugin.deregisterCommand("testCounter"));
    note("deregisterMissing", plugin.deregisterCommand("testNoSuchCommand"));
    return plugin.registerCommand("testDuplicateStatuses", StatusesCmd::creator);
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    MStatus status = plugin.deregisterCommand("testDuplicateStatuses");
    // Runs only if the first deregistration succeeded, so the first failure is what the unload
    // returns.
    if (status) status = plugin.deregisterCommand("testDuplicateCmd");
    return status;
}
