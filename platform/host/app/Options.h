#pragma once
// dvhost's command line:
//   dvhost [options] [-c MEL]... [FILE.mel]...
// Commands and files run in the order given. Options:
//   -c MEL                      run the MEL text
//   --echo                      print "// Result: ... //" for top-level commands
//   --plug-in-path DIR          also search DIR for plug-ins (repeatable, in order)
//   --fail-registration OP:NAME make that registration fail (test switch, repeatable)
//   --live-view PORT            serve the live view on PORT (0: a free one) while dvhost runs
//   --help                      print the usage
//   --version                   print the version
//   --                          everything after it is a file

#include <optional>
#include <string>
#include <vector>

namespace dvhost::app {

struct Options {
    struct Item {
        bool isFile;       // false: a -c text
        std::string text;  // the MEL text or the file's path
    };
    std::vector<Item> items;
    bool echo = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> pluginPaths;
    std::vector<std::string> failRegistrations;
    std::optional<int> liveViewPort;
};

// The options, or nullopt with *error set to what is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);
const char* usageText();
const char* versionText();

} // namespace dvhost::app
