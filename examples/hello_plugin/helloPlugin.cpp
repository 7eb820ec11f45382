// A small plug-in for the host: two commands, one of them undoable.
//   helloWorld [-n NAME]   returns "Hello, NAME!" ("world" by default)
//   helloCounter [-by N]   adds N (default 1) to a counter and returns it; undo takes it back
#include <maya/MApiVersion.h>
#include <maya/MArgList.h>
#include <maya/MFnPlugin.h>
#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

namespace {

// Changes no state and leaves isUndoable at the base class's false, so the host keeps no instance
// for undo after doIt.
class HelloWorldCmd : public MPxCommand {
public:
    static void* creator() { return new HelloWorldCmd; }
    static MSyntax syntax()
    {
        MSyntax s;
        s.addFlag("-n", "-name", MSyntax::kString);
        return s;
    }

    MStatus doIt(const MArgList& args) override
    {
        MString name = "world";
        // The bound leaves room for a value after each flag, so a trailing -n is ignored. Written
        // as i + 1, it also holds for an empty list, where length() - 1 would wrap. With repeated
        // flags the last value wins.
        for (unsigned i = 0; i + 1 < args.length(); ++i)
            if (args.asString(i) == "-n" || args.asString(i) == "-name") name = args.asString(i + 1);
        setResult("Hello, " + name + "!");
        return MStatus::kSuccess;
    }
};

// Shared by all helloCounter instances and kept between calls; an instance holds only its own
// step.
int g_counter = 0;

class HelloCounterCmd : public MPxCommand {
public:
    static void* creator() { return new HelloCounterCmd; }
    static MSyntax syntax()
    {
        MSyntax s;
        s.addFlag("-b", "-by", MSyntax::kLong);
        return s;
    }

    MStatus doIt(const MArgList& args) override
    {
        // "-by 5" arrives as two arguments, so index 1 is the 5; with no arguments the step stays
        // 1.
        if (args.length() == 2) m_step = args.asInt(1);
        return redoIt();
    }
    MStatus redoIt() override
    {
        g_counter += m_step;
        setResult(g_counter);
        return MStatus::kSuccess;
    }
    // Subtracts the step this instance stored in doIt: a counter at 3 goes to 8 with step 5, and
    // back to 3 here.
    MStatus undoIt() override
    {
        g_counter -= m_step;
        return MStatus::kSuccess;
    }
    // Without true here the host would not keep the instance, and m_step would be lost before
    // undoIt could use it.
    bool isUndoable() const override { return true; }

private:
    int m_step = 1;
};

} // namespace

PLUGIN_EXPORT const char MApiVersion[] = DVHOST_API_VERSION;

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Dravelin examples", "1.0", "Any");
    MStatus status = plugin.registerCommand("helloWorld", HelloWorldCmd::creator, HelloWorldCmd::syntax);
    if (!status) {
        status.perror("registerCommand helloWorld");
        return status;
    }
    status = plugin.registerCommand("helloCounter", HelloCounterCmd::creator, HelloCounterCmd::syntax);
    if (!status) status.perror("registerCommand helloCounter");
    return status;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    MStatus status = plugin.deregisterCommand("helloCounter");
    if (!status) {
        status.perror("deregisterCommand helloCounter");
        return status;
    }
    status = plugin.deregisterCommand("helloWorld");
    if (!status) status.perror("deregisterCommand helloWorld");
    return status;
}
