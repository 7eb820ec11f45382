// Devkit-style plug-in: callbacks on host events.
//   dkEventNames          the events a callback can be installed on
//   dkEventWatch EVENT    counts firings of EVENT from now on (again: no change)
//   dkEventCount EVENT    how often EVENT fired since it was watched
// Every callback is removed when the plug-in unloads.
#include <maya/MEventMessage.h>
#include <maya/MFnPlugin.h>
#include <maya/MMessage.h>
#include <maya/MPxCommand.h>
#include <maya/MStringArray.h>

#include <map>
#include <string>

namespace {

// Counts how often chosen host events fire, with one Watch per event name in g_watches.
// dkEventWatch creates the entry and installs counted with the entry's address as client data;
// each firing then raises that entry's count directly, with no map lookup. dkEventCount only reads
// the entry, and dkEventNames works without the map. An id of 0 means that no callback is
// installed yet.
struct Watch {
    MCallbackId id = 0;
    int count = 0;
};
// Callbacks hold pointers to the values, so the container must not move them. A std::map keeps its
// elements in place when others are added or erased; a vector could move them as it grows.
std::map<std::string, Watch> g_watches;

void counted(void* clientData) { ++static_cast<Watch*>(clientData)->count; }

} // namespace

class dkEventNames : public MPxCommand {
public:
    static void* creator() { return new dkEventNames; }
    MStatus doIt(const MArgList&) override
    {
        MStringArray names;
        MStatus status = MEventMessage::getEventNames(names);
        CHECK_MSTATUS_AND_RETURN_IT(status);
        for (unsigned int i = 0; i < names.length(); ++i) appendToResult(names[i]);
        return MS::kSuccess;
    }
};

class dkEventWatch : public MPxCommand {
public:
    static void* creator() { return new dkEventWatch; }
    MStatus doIt(const MArgList& args) override
    {
        const MString event = args.asString(0);
        Watch& watch = g_watches[event.asChar()];
        // A second watch of the same event keeps its callback and count: after 3 firings, another
        // dkEventWatch and 2 more firings, the count is 5.
        if (watch.id) return MS::kSuccess;
        MStatus status;
        watch.id = MEventMessage::addEventCallback(event, counted, &watch, &status);
        // The lookup above has already created the entry, so it is dropped again on failure;
        // otherwise dkEventCount would report 0 for an event that is not watched.
        if (!status) g_watches.erase(event.asChar());
        return status;
    }
};

class dkEventCount : public MPxCommand {
public:
    static void* creator() { return new dkEventCount; }
    MStatus doIt(const MArgList& args) override
    {
        const auto found = g_watches.find(args.asString(0).asChar());
        if (found == g_watches.end()) {
            displayError("dkEventCount: that event is not watched");
            return MS::kInvalidParameter;
        }
        setResult(found->second.count);
        return MS::kSuccess;
    }
};

MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, PLUGIN_COMPANY, "1.0", "Any");
    CHECK_MSTATUS_AND_RETURN_IT(plugin.registerCommand("dkEventNames", dkEventNames::creator));
    CHECK_MSTATUS_AND_RETURN_IT(plugin.registerCommand("dkEventWatch", dkEventWatch::creator));
    CHECK_MSTATUS_AND_RETURN_IT(plugin.registerCommand("dkEventCount", dkEventCount::creator));
    return MS::kSuccess;
}

MStatus uninitializePlugin(MObject obj)
{
    // Callbacks go before the map is cleared, because each one points into an entry.
    for (auto& [event, watch] : g_watches) MMessage::removeCallback(watch.id);
    g_watches.clear();
    MFnPlugin plugin(obj);
    CHECK_MSTATUS_AND_RETURN_IT(plugin.deregisterCommand("dkEventNames"));
    CHECK_MSTATUS_AND_RETURN_IT(plugin.deregisterCommand("dkEventWatch"));
    CHECK_MSTATUS_AND_RETURN_IT(plugin.deregisterCommand("dkEventCount"));
    return MS::kSuccess;
}
