#pragma once
// Binding the evaluated arguments of a command call to the command's row: flags
// by short or long name with their typed arguments, query mode, multi-use
// flags, positional counts. Raw rows (plug-in commands) get every word as text.
// Errors name the command and the flag and end with the row's usage line.

#include <string>
#include <vector>

#include "mel/Command.h"
#include "mel/Value.h"

namespace dvhost::mel {

// One evaluated argument of a call.
struct Argument {
    Value value;
    std::string text;          // bare words as written, other scalars as displayed
    bool bareWord = false;     // command syntax: an unquoted word or number
    bool flag = false;         // command syntax: a bare "-name"
    Value* variable = nullptr; // the argument was this variable (by-reference and output arguments)
};

// Fills call.flags, call.args, call.argVariables (and call.words for raw rows).
// In function syntax a string argument counts as a flag when it names one of the row's flags.
void bindArguments(const CommandSpec& row, const std::vector<Argument>& args, bool functionSyntax, CommandCall& call);

} // namespace dvhost::mel
