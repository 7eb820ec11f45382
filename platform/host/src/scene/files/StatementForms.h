#pragma once
// The forms of the statements a scene file holds: their flags and arguments,
// split once so the reader applies them without parsing again.

#include <optional>
#include <string>
#include <vector>

#include "scene/files/SceneFile.h"

namespace dvhost::scene::files {

struct Form {
    std::vector<std::pair<std::string, std::optional<Word>>> flags; // name without '-', its argument
    std::vector<Word> args;
    std::vector<std::string> unknownFlags; // as written ("-q"), left out of the form
    bool has(const std::string& flag) const;
    const Word* flag(const std::string& flag) const;
};

// Statements the reader knows; any other command is a warning when applied.
bool isKnownCommand(const std::string& command);
// Ignored on purpose (written by other tools, nothing to apply here).
bool isIgnoredCommand(const std::string& command);

// Splits a statement of a known command; "" or what is wrong with it.
std::string checkForm(const Statement& statement);
Form formOf(const Statement& statement);

} // namespace dvhost::scene::files
