// `help` lists the commands at dvhost's prompt; `help CMD` shows one
// command's usage and flags, as the command table declares them.
#include <string>

#include "core/Init.h"
#include "core/Messages.h"
#include "mel/Command.h"
#include "mel/MelError.h"
#include "plugins/Plugin.h"

namespace dvhost::app {
namespace {

using mel::CommandTable;
using mel::MelError;

constexpr size_t kLineWidth = 96;

void listCommands()
{
    const std::vector<std::string> names = CommandTable::instance().names();
    std::string text = std::to_string(names.size()) + " commands (help NAME shows one):\n";
    std::string line;
    for (const std::string& name : names) {
        // The width counts the two-space indent but not the newline. With 90 characters on the
        // line, a name of 5 makes 96 and stays, while one of 6 wraps. A name too long for any line
        // still goes out, on a line of its own, because an empty line is never broken.
        if (!line.empty() && line.size() + 1 + name.size() > kLineWidth) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "  " : " ") + name;
    }
    // The loop writes a line only when the next name overflows it, so the last one is still
    // waiting here.
    if (!line.empty()) text += line + "\n";
    text += "MEL itself (print, size, if, for, proc...) works as in the script editor.\n";
    messages::print(text);
}

void describe(const std::string& name)
{
    // The lookup comes first, so an unknown name raises the error before anything is printed.
    const mel::CommandSpec* spec = CommandTable::instance().find(name);
    if (!spec) throw MelError("help: no command \"" + name + "\" (help lists them)");
    std::string text = "usage: " + (spec->usage.empty() ? name : spec->usage) + "\n";
    // The owner may be null, and the sentence then leaves the plug-in's name out.
    if (spec->raw)
        text += "a command of the plug-in" + (spec->owner ? " " + spec->owner->name : std::string()) +
                "; its words reach it as written\n";
    if (!spec->flags.empty()) {
        text += "flags:";
        for (const mel::FlagSpec& flag : spec->flags) text += " -" + flag.shortName + "/-" + flag.longName;
        text += "\n";
    }
    // A plug-in command answers whether it is undoable only after it ran.
    if (spec->undoable && !spec->raw) text += "undoable\n";
    messages::print(text);
}

void helpCommand(mel::CommandCall& call)
{
    if (call.args.empty())
        listCommands();
    else
        describe(call.args[0].asString());
}

// The handler reads only its first argument, which matches the limit of one declared in this row.
const InitHook registerRow(InitStage::Commands, [] {
    CommandTable::instance().add(
        {.name = "help", .usage = "help [COMMAND]", .flags = {}, .maxArgs = 1, .handler = helpCommand});
});

} // namespace
} // namespace dvhost::app
