#pragma once
// The result slot and the registered syntax of the plug-in command whose doIt
// is running. MPxCommand's result setters write here and MPxCommand::syntax
// reads here; a command run from inside another's doIt (through
// MGlobal::executeCommand) has its own for as long as it runs.

#include <maya/MSyntax.h>

#include "mel/Value.h"

namespace dvhost::plugins {

// The innermost running command's result, or null outside any doIt.
mel::Value* runningCommandResult();
// The innermost running command's syntax; null outside any doIt or when it registered none.
const MSyntax* runningCommandSyntax();

// Makes `result` the running command's slot, and `syntax` its syntax, for the scope's lifetime.
class CommandResultScope {
public:
    CommandResultScope(mel::Value& result, const MSyntax* syntax);
    ~CommandResultScope();
    CommandResultScope(const CommandResultScope&) = delete;
    CommandResultScope& operator=(const CommandResultScope&) = delete;

private:
    mel::Value* m_previous;
    const MSyntax* m_previousSyntax;
};

} // namespace dvhost::plugins
