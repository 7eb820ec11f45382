#pragma once
// Finding a configuration by name: the search path, the built-in defaults and
// the environment's overrides of the source (QUELMAR_SOURCE,
// QUELMAR_REPLAY_PACE) and of the recording (QUELMAR_RECORD).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/Config.h"

namespace quelmar {

// A plain name: 1 to 200 letters, digits, '-', '_' or '.', not starting with '.'.
// Anything else could name a path outside the configuration folders.
bool isPlainConfigName(std::string_view name);

// The folders searched, in order: each entry of QUELMAR_CONFIG_PATH, then
// $XDG_CONFIG_HOME/quelmar (or ~/.config/quelmar), then /etc/quelmar.
std::vector<std::string> configSearchFolders();

struct ConfigLookup {
    std::shared_ptr<qm_config> config; // null when it cannot be used
    std::vector<std::string> errors;   // the reasons, each a whole message
    std::string file;                  // the file found on the search path; empty: built-in
};

// Loads configuration `name`: the first NAME.toml on the search path, else the
// built-in default of that name; then applies the environment's overrides. A
// file of a name that has a built-in default changes only the keys it sets
// (and replaces the binding maps it gives).
ConfigLookup lookupConfig(const char* name);

// Applies QUELMAR_SOURCE / QUELMAR_REPLAY_PACE / QUELMAR_RECORD to `config`;
// false with the reason in `error` when a variable is malformed.
bool applyEnvironment(Config& config, std::string& error);

} // namespace quelmar
