#pragma once
// Argument checks shared by the plug-in's commands. The commands declare no
// syntax, so their words arrive unchecked; these report bad input as an error
// naming the command and its usage, and the command then changes nothing.

#include <optional>

#include <maya/MArgList.h>

// True when the command got exactly `expected` arguments; otherwise reports it.
bool hasArgumentCount(const MArgList& args, unsigned int expected, const char* usage);

// Argument `index` as a boolean (true/false, on/off, yes/no or a number), or
// nothing after reporting that it is not one.
std::optional<bool> booleanArgument(const MArgList& args, unsigned int index, const char* usage);
