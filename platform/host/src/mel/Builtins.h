#pragma once
// Helpers for the rows of the built-in language commands (BuiltinLanguage.cpp,
// BuiltinStrings.cpp, BuiltinMath.cpp), each file registering its rows at
// InitStage::Commands.

#include <string>

#include "mel/Command.h"

namespace dvhost::mel {

inline CommandSpec builtinRow(std::string name, std::string usage, int minArgs, int maxArgs, Handler handler)
{
    CommandSpec row;
    row.name = std::move(name);
    row.usage = std::move(usage);
    row.minArgs = minArgs;
    row.maxArgs = maxArgs;
    row.handler = std::move(handler);
    return row;
}

// The argument as a scalar text; an array is an error naming the command.
std::string scalarText(const CommandCall& call, size_t index);
// The argument as an array, or an error naming the command.
const Value& arrayArg(const CommandCall& call, size_t index);

} // namespace dvhost::mel
