#pragma once
// Commands are rows of one table: name, usage, flags (short and long names with
// their argument types), positional argument counts, handler, undoable or not.
// The evaluator parses a command's flags against its row before calling the
// handler; a plug-in command's row is `raw`: its words reach the plug-in as an
// MArgList, untyped, exactly as written.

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

    // Records how to undo what the handler did; called after the change is made.
    void recordUndo(UndoEntryPtr entry) { undo.push_back(std::move(entry)); }
    std::vector<UndoEntryPtr> undo;
};

// Handlers report failure by throwing MelError.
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
    const CommandSpec* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::vector<CommandSpec> m_rows; // kept sorted by name for lookup
};


} // namespace dvhost::mel
