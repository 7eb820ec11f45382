// The `quit` row and the request it leaves for dvhost.
#include "ui/Quit.h"

#include <string>

#include "core/Init.h"
#include "mel/Command.h"
#include "mel/MelError.h"

namespace dvhost::ui {
namespace {

bool g_requested = false;
int g_exitCode = 0;

void quitCommand(mel::CommandCall& call)
{
    int code = call.has("exitCode") ? call.flag("exitCode")[0].asInt() : 0;
    // Checked before requestQuit, so a refused code such as 256 throws without leaving a request
    // behind.
    if (code < 0 || code > 255) throw mel::MelError("quit: -exitCode must be 0 to 255, not " + std::to_string(code));
    requestQuit(code);
}

const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add({.name = "quit",
                                       .usage = "quit [-force] [-exitCode N]",
                                       .flags = {{"f", "force", {}}, {"ec", "exitCode", {mel::ArgType::Int}}},
                                       .maxArgs = 0,
                                       .handler = quitCommand});
});

} // namespace

void requestQuit(int exitCode)
{
    // Only records the request and returns, so the command that asked still runs to its end. A
    // second request replaces the exit code of the first, and nothing here takes a request back.
    g_requested = true;
    g_exitCode = exitCode;
}

bool quitRequested() { return g_requested; }
int quitExitCode() { return g_exitCode; }

} // namespace dvhost::ui
