// Test plug-in: an undoable counter and commands that exercise results, failures
// and nested MEL.
//   testCounter [-by N] [-failUndo]  adds N (default 1); undoable; -failUndo makes its undoIt fail
//   testCounterValue                 the counter (not undoable)
//   testCounterLive                  command instances alive (made and not yet deleted)
//   testFail [throw]                 doIt fails with kInvalidParameter (with "throw": throws "boom")
//   testResult KIND [WORD...]        sets a result: int, double, bool, string, append WORD..., none
//   testExec MEL                     runs MEL through MGlobal::executeCommand; returns the status code
//   testExecOnIdle MEL               queues MEL with MGlobal::executeCommandOnIdle
#include <stdexcept>
#include <string>

#include <maya/MApiVersion.h>
#include <maya/MArgList.h>
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

namespace {

int g_counter = 0;
int g_live = 0;

// Counts its instances so tests can see that the host deletes what it does not keep.
class CountedCmd : public MPxCommand {
public:
    CountedCmd() { ++g_live; }
    ~CountedCmd() override { --g_live; }
};

class CounterCmd : public CountedCmd {
public:
    static void* creator() { return new CounterCmd; }
    static MSyntax syntax()
    {
        MSyntax s;
        s.addFlag("-b", "-by", MSyntax::kLong);
        s.addFlag("-fu", "-failUndo");
        return s;
    }
    MStatus doIt(const MArgList& args) override
    {
        for (unsigned i = 0; i < args.length(); ++i) {
            const MString word = args.asString(i);
            if (word == "-b" || word == "-by") m_step = args.asInt(++i);
            else if (word == "-fu" || word == "-failUndo") m_failUndo = true;
        }
        return redoIt();
    }
    MStatus redoIt() override
    {
        g_counter += m_step;
        setResult(g_counter);
        return MStatus::kSuccess;
    }
    MStatus undoIt() override
    {
        if (m_failUndo) return MStatus::kFailure;
        g_counter -= m_step;
        return MStatus::kSuccess;
    }
    bool isUndoable() const override { return true; }

private:
    int m_step = 1;
    bool m_failUndo = false;
};

class ValueCmd : public CountedCmd {
public:
    static void* creator() { return new ValueCmd; }
    MStatus doIt(const MArgList&) override
    {
        setResult(g_counter);
        return MStatus::kSuccess;
    }
};

class LiveCmd : public MPxCommand {
public:
    static void* creator() { return new LiveCmd; }
    MStatus doIt(const MArgList&) override
    {
        setResult(g_live);
        return MStatus::kSuccess;
    }
};

class FailCmd : public CountedCmd {
public:
    static void* creator() { return new FailCmd; }
    MStatus doIt(const MArgList& args) override
    {
        if (args.length() > 0 && args.asString(0) == "throw") throw std::runtime_error("boom");
        return MStatus::kInvalidParameter;
    }
};

class ResultCmd : public MPxCommand {
public:
    static void* creator() { return new ResultCmd; }
    MStatus doIt(const MArgList& args) override
    {
        const MString kind = args.asString(0);
        if (kind == "int") setResult(42);
        else if (kind == "double") setResult(2.5);
        else if (kind == "bool") setResult(true);
        else if (kind == "string") setResult("text");
        else if (kind == "append")
            for (unsigned i = 1; i < args.length(); ++i) appendToResult(args.asString(i));
        else if (kind != "none") return MStatus::kInvalidParameter;
        return MStatus::kSuccess;
    }
};

// The words of the command line as one MEL text.
MString joinedWords(const MArgList& args)
{
    MString text;
    for (unsigned i = 0; i < args.length(); ++i) text += (i ? " " : "") + args.asString(i);
    return text;
}

class ExecCmd : public MPxCommand {
public:
    static void* creator() { return new ExecCmd; }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status = MGlobal::executeCommand(joinedWords(args));
        setResult(static_cast<int>(status.statusCode()));
        return MStatus::kSuccess;
    }
};

class ExecOnIdleCmd : public MPxCommand {
public:
    static void* creator() { return new ExecOnIdleCmd; }
    MStatus doIt(const MArgList& args) override
    {
        return MGlobal::executeCommandOnIdle(joinedWords(args));
    }
};

struct Row {
    const char* name;
    MCreatorFunction creator;
    MCreateSyntaxFunction syntax;
};

const Row kRows[] = {
    {"testCounter", CounterCmd::creator, CounterCmd::syntax},
    {"testCounterValue", ValueCmd::creator, nullptr},
    {"testCounterLive", LiveCmd::creator, nullptr},
    {"testFail", FailCmd::creator, nullptr},
    {"testResult", ResultCmd::creator, nullptr},
    {"testExec", ExecCmd::creator, nullptr},
    {"testExecOnIdle", ExecOnIdleCmd::creator, nullptr},
};

} // namespace

PLUGIN_EXPORT const char MApiVersion[] = DVHOST_API_VERSION;

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Counter Tests", "2.1", "Any");
    g_counter = 0;
    for (const Row& row : kRows) {
        MStatus status = plugin.registerCommand(row.name, row.creator, row.syntax);
        if (!status) {
            status.perror("registerCmd");
            return status;
        }
    }
    return MStatus::kSuccess;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    // The identity given here must not replace the one given at load.
    MFnPlugin plugin(obj, "Unknown", "Unknown", "Any");
    for (const Row& row : kRows) {
        MStatus status = plugin.deregisterCommand(row.name);
        if (!status) {
            status.perror("deregisterCmd");
            return status;
        }
    }
    return MStatus::kSuccess;
}
