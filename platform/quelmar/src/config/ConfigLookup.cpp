/*
 * Turns a configuration name into a ready qm_config, or into a list of error messages. The name is
 * checked first, then the search folders are tried in order and the first file found is parsed
 * over the built-in defaults of that name, if there are any; without a file the defaults stand
 * alone. Environment overrides are applied last, to a configuration that parsed without problems.
 * The config pointer is set in the final step, so each early return leaves it null with at least
 * one error.
 */
#include "config/ConfigLookup.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <filesystem>

#include "config/BuiltinConfig.h"
#include "config/ConfigParser.h"

namespace fs = std::filesystem;

namespace quelmar {
namespace {

constexpr size_t kMaxNameLength = 200;
// Configurations are small; a larger file is a mistake, not a configuration.
constexpr std::uintmax_t kMaxConfigBytes = 1 << 20;

// An unset variable and an empty one read the same, so setting a variable to nothing switches its
// override off.
std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string quote(const std::string& s) { return "\"" + s + "\""; }

// The built-in default of configuration `name`, or nothing when it has none.
std::optional<ParsedConfig> parseBuiltin(const char* name)
{
    const char* text = builtinConfigText(name);
    if (!text)
        return std::nullopt;
    // The folder is empty because built-in text has no place on disk; the parser then leaves
    // relative paths as they are.
    return parseConfig(text, name, std::string("<built-in ") + name + ">", "");
}

} // namespace

bool isPlainConfigName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.')
        return false;
    // Explicit ranges keep the test to ASCII whatever the locale. A slash is refused, and the
    // check on the first character has already ruled out ".." as a name.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::vector<std::string> configSearchFolders()
{
    std::vector<std::string> folders;
    const std::string path = env("QUELMAR_CONFIG_PATH");
    size_t start = 0;
    // Splits at colons and skips empty entries: "/a::/b" gives "/a" and "/b". With "/a:" the start
    // reaches the size, 3, the last entry is empty and the missing colon ends the loop.
    while (start <= path.size() && !path.empty()) {
        const size_t end = path.find(':', start);
        const std::string entry = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!entry.empty())
            folders.push_back(entry);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string xdg = env("XDG_CONFIG_HOME");
    const std::string home = env("HOME");
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    if (!xdg.empty() && xdg.front() == '/')
        folders.push_back(xdg + "/quelmar");
    else if (!home.empty())
        folders.push_back(home + "/.config/quelmar");
    // Last, so that a user's own file wins over the system-wide one.
    folders.push_back("/etc/quelmar");
    return folders;
}

// Changes are made as each variable is read, so after a false return the configuration may be half
// changed and should be dropped, as lookupConfig does.
bool applyEnvironment(Config& config, std::string& error)
{
    const std::string source = env("QUELMAR_SOURCE");
    if (!source.empty()) {
        // Only the first colon separates, so "socket:/tmp/a:b" keeps "/tmp/a:b" as its path.
        // Without a colon the whole text is the kind, and "inject:" is refused because inject
        // takes no argument.
        const size_t colon = source.find(':');
        const std::string kind = source.substr(0, colon);
        const std::string arg = colon == std::string::npos ? std::string() : source.substr(colon + 1);
        SourceSettings& s = config.source;
        if (kind == "inject" && colon == std::string::npos)
            s.kind = SourceKind::Inject;
        else if (kind == "spacenav" && colon == std::string::npos)
            s.kind = SourceKind::Spacenav;
        else if (kind == "replay" && !arg.empty()) {
            s.kind = SourceKind::Replay;
            // Stored as given, while a path from a configuration file is resolved against that
            // file's folder.
            s.file = arg;
        } else if (kind == "socket" && !arg.empty()) {
            s.kind = SourceKind::Socket;
            s.socketPath = arg;
        } else {
            error = "QUELMAR_SOURCE: " + quote(source) +
                    " is not a source (expected inject, spacenav, replay:FILE or socket:PATH)";
            return false;
        }
    }
    const std::string pace = env("QUELMAR_REPLAY_PACE");
    if (pace == "realtime")
        config.source.pace = ReplayPace::Realtime;
    else if (pace == "consumer")
        config.source.pace = ReplayPace::Consumer;
    else if (!pace.empty()) {
        error = "QUELMAR_REPLAY_PACE: " + quote(pace) + " is not a pace (expected realtime or consumer)";
        return false;
    }
    const std::string record = env("QUELMAR_RECORD");
    if (!record.empty())
        config.source.record = record;
    return true;
}

ConfigLookup lookupConfig(const char* name)
{
    ConfigLookup result;
    // The null test must come first: building a string_view from a null pointer is undefined.
    if (!name || !isPlainConfigName(name)) {
        result.errors.push_back("configuration name " + quote(name ? name : "(null)") +
                                " is not a plain name (letters, digits, '-', '_' and '.', not starting with '.')");
        return result;
    }
    ParsedConfig parsed;
    bool found = false;
    for (const std::string& folder : configSearchFolders()) {
        const fs::path file = fs::path(folder) / (std::string(name) + ".toml");
        std::error_code ec;
        // The error_code overload does not throw, so a folder that is missing or cannot be entered
        // is passed over, as is a directory that happens to be called NAME.toml.
        if (!fs::is_regular_file(file, ec))
            continue;
        // From here on the search is settled. A file that exists but is too large, unreadable or
        // malformed is reported, not silently replaced by one from a later folder or by the
        // defaults.
        found = true;
        const std::uintmax_t size = fs::file_size(file, ec);
        result.file = file.string();
        if (ec || size > kMaxConfigBytes) {
            result.errors.push_back(file.string() + ": " +
                                    (ec ? "cannot read: " + ec.message() : std::string("larger than 1 MiB")));
            return result;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // This tests the input stream, which also catches a failed open. An empty file sets the
        // fail bit on the output stream alone, so it passes and is parsed as empty text.
        if (!in) {
            result.errors.push_back(file.string() + ": cannot read");
            return result;
        }
        // A file of a name with built-in defaults sets only what it changes.
        const std::optional<ParsedConfig> defaults = parseBuiltin(name);
        // The file's own folder is handed over as the base for its relative paths. The defaults
        // are copied by the parser, so the local may go away afterwards.
        parsed = parseConfig(text.str(), name, file.string(), fs::path(file).parent_path().string(),
                             defaults ? &defaults->config : nullptr);
        break;
    }
    if (!found) {
        std::optional<ParsedConfig> builtin = parseBuiltin(name);
        if (!builtin) {
            std::string searched;
            for (const std::string& folder : configSearchFolders())
                searched += (searched.empty() ? "" : ", ") + folder;
            result.errors.push_back("no configuration " + quote(name) + " (looked for " + name + ".toml in " +
                                    searched + ")");
            return result;
        }
        parsed = std::move(*builtin);
    }
    // One problem is enough to reject the configuration, but all those collected are passed on, so
    // that a user can mend them together.
    if (!parsed.ok()) {
        result.errors = describeProblems(parsed);
        return result;
    }
    std::string error;
    // Overrides replace the source of a sound configuration; they do not hide problems found in
    // its text.
    if (!applyEnvironment(parsed.config, error)) {
        result.errors.push_back(error);
        return result;
    }
    result.config = std::make_shared<qm_config>(qm_config{std::move(parsed.config)});
    return result;
}

} // namespace quelmar
