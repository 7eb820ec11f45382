/*
 * Turns the words of the command line into an Options value and holds the usage and version texts.
 * parseOptions walks the words once, left to right: isOption recognises an option that takes a
 * value, and takeValue fetches that value, moving the shared index when the value is a word of its
 * own. The first bad word ends the walk with a message in *error, so a caller never gets half-read
 * options. Nothing is carried out here; help and version are only recorded, and texts and files
 * share one list to keep their order.
 */
#include "Options.h"

#include <stdexcept>

namespace dvhost::app {
namespace {

// An option that takes a value, given as "--name VALUE" or "--name=VALUE".
bool takeValue(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value,
               std::string* error)
{
    const std::string& word = args[i];
    // The character right after the name decides: in "--live-view=8080" the name is 11 long,
    // word[11] is '=' and the value starts at 12.
    if (word.size() > name.size() && word.compare(0, name.size(), name) == 0 && word[name.size()] == '=') {
        value = word.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
        // The index is the caller's own, so its loop goes on after the value and does not read it
        // again as a file. The next word is taken whatever it looks like, even with a leading
        // dash.
        value = args[++i];
    } else {
        *error = name + " needs a value";
        return false;
    }
    // Catches both "--name=" and an empty word given after the name.
    if (value.empty()) {
        *error = name + " needs a non-empty value";
        return false;
    }
    return true;
}

bool isOption(const std::string& word, const std::string& name)
{
    // Comparing one character past the name takes in the '=', so "--live-viewer" does not pass for
    // "--live-view" and ends as an unknown option.
    return word == name || (word.size() > name.size() && word.compare(0, name.size() + 1, name + "=") == 0);
}

} // namespace

// Writes *error only on failure, and without checking the pointer, so error must not be null.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error)
{
    Options options;
    bool onlyFiles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        std::string value;
        // An empty word counts as a file, and so does every word once "--" was seen. A lone "-"
        // does not: it falls through to the unknown option error.
        if (onlyFiles || word.empty() || word[0] != '-') {
            options.items.push_back({true, word});
        } else if (word == "--") {
            onlyFiles = true;
        } else if (word == "-c") {
            // Unlike the values read by takeValue, the text may be empty, and there is no
            // "-c=TEXT" form.
            if (i + 1 >= args.size()) {
                *error = "-c needs a MEL text";
                return std::nullopt;
            }
            options.items.push_back({false, args[++i]});
        } else if (word == "--echo") {
            options.echo = true;
        } else if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (isOption(word, "--plug-in-path")) {
            if (!takeValue(args, i, "--plug-in-path", value, error)) return std::nullopt;
            options.pluginPaths.push_back(value);
        } else if (isOption(word, "--fail-registration")) {
            if (!takeValue(args, i, "--fail-registration", value, error)) return std::nullopt;
            options.failRegistrations.push_back(value);
        } else if (isOption(word, "--live-view")) {
            if (!takeValue(args, i, "--live-view", value, error)) return std::nullopt;
            size_t used = 0;
            int port = -1;
            // A word that is no number, or one too big for an int, throws and leaves port at -1
            // and used at 0, so the check below turns it down with the same message as a port out
            // of range.
            try {
                port = std::stoi(value, &used);
            } catch (const std::exception&) {
            }
            // std::stoi stops at the first character it cannot use: "80x" gives port 80 with used
            // at 2, but the word has 3 characters, so it is refused.
            if (used != value.size() || port < 0 || port > 65535) {
                *error = "--live-view needs a port from 0 (a free one) to 65535, not \"" + value + "\"";
                return std::nullopt;
            }
            // A repeated option replaces the earlier port. Port 0 still counts as set, since the
            // field is optional.
            options.liveViewPort = port;
        } else {
            *error = "unknown option \"" + word + "\"";
            return std::nullopt;
        }
    }
    return options;
}

const char* versionText()
{
    // DV_VERSION has to be a string literal, because it is joined to its neighbours at compile
    // time.
    return "dvhost " DV_VERSION " (headless host for the Dravelin plug-in, host API 400)\n";
}

const char* usageText()
{
    // Nothing ties this text to the chain of tests in parseOptions, so an option added or changed
    // there has to be changed here by hand.
    return "usage: dvhost [options] [-c MEL]... [FILE.mel]...\n"
           "Runs the MEL texts and files in the order given, then exits. With none, reads MEL\n"
           "from standard input, or shows a prompt when standard input is a terminal.\n"
           "\n"
           "options:\n"
           "  -c MEL                       run the MEL text\n"
           "  --echo                       print \"// Result: ... //\" for top-level commands\n"
           "  --plug-in-path DIR           search DIR for plug-ins (repeatable; after DVHOST_PLUG_IN_PATH)\n"
           "  --fail-registration OP:NAME  make a registration fail (test switch; OP is registerNode,\n"
           "                               registerCommand, deregisterNode or deregisterCommand)\n"
           "  --live-view PORT             serve the live view on PORT (0: a free one) and print its URL;\n"
           "                               after the texts and files it serves on until Ctrl-C or `quit`\n"
           "  --help                       show this text\n"
           "  --version                    show the version\n"
           "  --                           the words after it are files\n"
           "\n"
           "environment:\n"
           "  DVHOST_PLUG_IN_PATH          colon-separated folders searched first for plug-ins\n"
           "  DVHOST_FAIL_REGISTRATION     OP:NAME[,OP:NAME...], as --fail-registration\n"
           "  DVHOST_SCRIPT_PATH           colon-separated folders searched by `source` for scripts\n"
           "  QUELMAR_CONFIG_PATH          folders searched first for device configurations (NAME.toml)\n"
           "  QUELMAR_SOURCE               the controller for this run: inject, spacenav, replay:FILE or\n"
           "                               socket:PATH\n"
           "  QUELMAR_REPLAY_PACE          realtime or consumer (a replay as fast as it is handled)\n"
           "  QUELMAR_RECORD               record the controller's events to this session file\n"
           "  DVHOST_LIVE_PAGE_DIR         the live view's built page (default: the build's live-page folder)\n"
           "  SPNAV_SOCKET                 spacenavd's socket (default /var/run/spnav.sock)\n"
           "\n"
           "At the prompt, `help` lists the commands; Ctrl-C stops the running command.\n"
           "\n"
           "exit status: 0, or 1 when a text or file reported an error (later ones still run),\n"
           "2 for a bad command line; `quit -exitCode N` ends with N.\n";
}

} // namespace dvhost::app
