#pragma once
// Commands are rows of one table: name, usage, flags (short and long names with
// their argument types), positional argument counts, handler, undoable or not.
// The evaluator parses a command's flags against its row before calling the
// handler; a plug-in command's row is `raw`: its words reach the plug-in as an
// MArgList, untyped, exactly as written.
//
// Arguments: an array argument arrives as one array Value (use stringArgs() to
// take names given one by one or as arrays). In command syntax a bare word
// "-name" is a flag; in function syntax a string argument is a flag only when it
// names one of the row's flags. In query mode (-q / -query given) no flag takes
// an argument.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mel/Value.h"
#include "undo/UndoEntry.h"

namespace dvhost::mel {

enum class ArgType { Bool, Int, Float, String };

struct FlagSpec {
    std::string shortName; // without the dash: "q"
    std::string longName;  // without the dash: "query"
    std::vector<ArgType> args; // empty for a switch
    bool multiUse = false;     // may be given several times (-p x y z -p ...)
};

struct ParsedFlag {
    const FlagSpec* spec = nullptr;
    std::vector<Value> args; // converted to the FlagSpec's types; empty in query mode
};

class CommandCall {
public:
    std::string name;
    std::vector<Value> args;         // positional arguments, in order
    std::vector<ParsedFlag> flags;   // flags in the order given
    std::vector<std::string> words;  // raw words (only for raw rows)
    Value result;                    // what the command returns

    // Flags are looked up by long name.
    bool has(std::string_view longName) const;
    int count(std::string_view longName) const;
    // The arguments of the use-th occurrence; throws MelError if the flag is absent.
    const std::vector<Value>& flag(std::string_view longName, int use = 0) const;
    bool query() const { return has("query"); }
    bool edit() const { return has("edit"); }

    // The positional arguments from `first` on as texts, arrays expanded element by element.
    std::vector<std::string> stringArgs(size_t first = 0) const;

    // The variable a positional argument was given as ($buf in `tokenize $s $buf`),
    // for commands that fill an array; throws MelError naming the command when the
    // argument is not a variable.
    Value& outputArg(size_t index) const;
    std::vector<Value*> argVariables; // per positional argument: its variable, or null

    // Records how to undo what the handler did; called after the change is made.
    void recordUndo(UndoEntryPtr entry) { undo.push_back(std::move(entry)); }
    std::vector<UndoEntryPtr> undo;
};

// Handlers report failure by throwing MelError. A handler that throws after
// recording undo entries has them undone (newest first) before the error is
// reported, so a failed command leaves nothing half done.
using Handler = std::function<void(CommandCall&)>;

struct CommandSpec {
    std::string name;
    std::string usage;   // one line: "setAttr [-type TYPE] ATTRIBUTE VALUE..."
    std::vector<FlagSpec> flags;
    int minArgs = 0;
    int maxArgs = -1;    // -1: no limit
    Handler handler;
    bool undoable = false;
    bool raw = false;    // plug-in command: no flag parsing, words handed through
    const struct Plugin* owner = nullptr; // plug-in that registered it, null for built-ins
};

// The process-wide table of commands.
class CommandTable {
public:
    static CommandTable& instance();

    // False (and nothing changes) when the name is taken.
    bool add(CommandSpec spec);
    bool remove(std::string_view name);
    // Valid until the table next changes; the evaluator runs a copy of the row, so
    // a handler may add or remove commands.
    const CommandSpec* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::vector<CommandSpec> m_rows; // kept sorted by name for lookup
};


} // namespace dvhost::mel
