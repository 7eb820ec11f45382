/*
 * Keeps the innermost command's result slot and syntax in two globals, which each scope saves,
 * replaces and puts back, so nested scopes must end in the reverse order of their making.
 */
#include "plugins/CommandResult.h"

namespace dvhost::plugins {
namespace {

// Main thread only, like every command.
mel::Value* g_running = nullptr;
const MSyntax* g_runningSyntax = nullptr;

} // namespace

mel::Value* runningCommandResult() { return g_running; }
const MSyntax* runningCommandSyntax() { return g_runningSyntax; }

CommandResultScope::CommandResultScope(mel::Value& result, const MSyntax* syntax)
    : m_previous(g_running), m_previousSyntax(g_runningSyntax)
{
    g_running = &result;
    g_runningSyntax = syntax;
}

CommandResultScope::~CommandResultScope()
{
    g_running = m_previous;
    g_runningSyntax = m_previousSyntax;
}

} // namespace dvhost::plugins
