/*
 * Converts the script, MEL and out-of-memory exceptions of a run into one printed message and ok =
 * false. Each of the two run functions wraps its interpreter call in a lambda and hands it to a
 * shared guard, which checks the thread before the lambda touches the interpreter.
 */
#include "mel/Exec.h"

#include <new>

#include "core/MainThread.h"
#include "core/Messages.h"
#include "mel/Interpreter.h"
#include "mel/MelError.h"

namespace dvhost::mel {
namespace {

// Runs one entry into the interpreter and prints whatever error ends it, once, in the host's form.
template <class Run>
ExecResult guarded(const char* entry, Run run)
{
    ExecResult outcome;
    if (!onMainThread()) {
        reportOffMainThread(entry);
        outcome.ok = false;
        return outcome;
    }
    try {
        outcome.result = run();
    } catch (const ScriptError& e) {
        messages::error(e.what());
        outcome.ok = false;
    } catch (const MelError& e) {
        // These carry no location, because they arise before a statement can add one, for example
        // when a file cannot be opened.
        messages::error(e.what());
        outcome.ok = false;
    } catch (const std::bad_alloc&) {
        messages::error("Out of memory while running MEL; the text was stopped.");
        outcome.ok = false;
    }
    return outcome;
}

} // namespace

ExecResult execute(std::string_view text, const ExecOptions& options)
{
    return guarded("dvhost::mel::execute", [&] { return Interpreter::instance().run(text, options); });
}

ExecResult sourceFile(const std::string& path, const ExecOptions& options)
{
    return guarded("dvhost::mel::sourceFile", [&] { return Interpreter::instance().runFile(path, options); });
}

bool recordingUndo() { return Interpreter::instance().recordingUndo(); }

} // namespace dvhost::mel
