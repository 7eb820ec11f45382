#pragma once
// The result slot of the plug-in command whose doIt is running. MPxCommand's
// result setters write here; a command run from inside another's doIt (through
// MGlobal::executeCommand) has its own slot for as long as it runs.

#include "mel/Value.h"

namespace dvhost::plugins {

// The innermost running command's result, or null outside any doIt.
mel::Value* runningCommandResult();

// Makes `result` the running command's slot for the scope's lifetime.
class CommandResultScope {
public:
    explicit CommandResultScope(mel::Value& result);
    ~CommandResultScope();
    CommandResultScope(const CommandResultScope&) = delete;
    CommandResultScope& operator=(const CommandResultScope&) = delete;

private:
    mel::Value* m_previous;
};

} // namespace dvhost::plugins
