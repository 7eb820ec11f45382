#include "plugins/CommandResult.h"

namespace dvhost::plugins {
namespace {

// Main thread only, like every command.
mel::Value* g_running = nullptr;

} // namespace

mel::Value* runningCommandResult() { return g_running; }

CommandResultScope::CommandResultScope(mel::Value& result) : m_previous(g_running) { g_running = &result; }

CommandResultScope::~CommandResultScope() { g_running = m_previous; }

} // namespace dvhost::plugins
