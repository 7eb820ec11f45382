/*
 * Checks the argument words of the plug-in's commands and puts together the error texts. Both
 * checks cut the command's name out of the usage text, so a usage string must begin with that
 * name. Callers test the count first and then read the boolean by its index.
 */
#include "CommandArgs.h"

#include <string>

#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

namespace {

// "dravelin_lock AXIS ON" -> "dravelin_lock"
std::string commandName(const char* usage)
{
    std::string text(usage);
    // Without a space find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find(' '));
}

} // namespace

bool hasArgumentCount(const MArgList& args, unsigned int expected, const char* usage)
{
    unsigned int given = args.length();
    if (given == expected) return true;
    MPxCommand::displayError(MString(commandName(usage) + ": expected " + std::to_string(expected) +
                                     (expected == 1 ? " argument" : " arguments") + ", got " +
                                     std::to_string(given) + " (usage: " + usage + ")"));
    return false;
}

std::optional<bool> booleanArgument(const MArgList& args, unsigned int index, const char* usage)
{
    MStatus status;
    // The status, not the value, tells a readable false from a word that is no boolean.
    bool value = args.asBool(index, &status);
    if (status) return value;
    MPxCommand::displayError(MString(commandName(usage) + ": \"" + args.asString(index).str() +
                                     "\" is not a boolean; use 1 or 0, true or false, on or off (usage: " +
                                     usage + ")"));
    return std::nullopt;
}
