#pragma once
// Configurations that exist without a file, so that everything runs on a
// machine with none installed.

namespace quelmar {

// The TOML text of the built-in configuration `name`, or null.
const char* builtinConfigText(const char* name);

} // namespace quelmar
