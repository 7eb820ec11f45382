#pragma once
// Reads a configuration from TOML text. Every problem is collected with its
// line: syntax, unknown keys, wrong types, values out of range, an unknown
// source kind, a binding of something that is not a button number.

#include <string>
#include <string_view>
#include <vector>

#include "config/Config.h"

namespace quelmar {

struct ConfigProblem {
    int line = 0;
    std::string message;
};

struct ParsedConfig {
    Config config;
    std::vector<ConfigProblem> problems;
    bool ok() const { return problems.empty(); }
};

// `origin` names the text in the result; relative paths in it (the session
// file, the recording) are taken relative to `folder` when that is not empty.
// With `base`, the text changes only what it sets: every other key keeps the
// base's value, and each binding map it gives replaces the base's map of that
// name (the others stay).
ParsedConfig parseConfig(std::string_view text, const std::string& name, const std::string& origin,
                         const std::string& folder, const Config* base = nullptr);

// "origin:line: message" for each problem.
std::vector<std::string> describeProblems(const ParsedConfig& parsed);

} // namespace quelmar
