// Built-in commands of the language itself: output, running texts and files,
// errors, and questions about names and arrays.
#include <cstdlib>
#include <filesystem>

#include "core/Init.h"
#include "core/Messages.h"
#include "mel/Builtins.h"
#include "mel/Interpreter.h"
#include "mel/MelError.h"

namespace dvhost::mel {

// Refuses a none value as well as an array, and counts arguments from 1 in the message. The text
// is returned by value, so callers may keep or change it.
std::string scalarText(const CommandCall& call, size_t index)
{
    const Value& v = call.args.at(index);
    if (v.isArray() || v.isNone())
        throw MelError(call.name + ": argument " + std::to_string(index + 1) + " must be a single value, not " +
                       typeName(v.type()) + ".");
    return v.asString();
}

const Value& arrayArg(const CommandCall& call, size_t index)
{
    const Value& v = call.args.at(index);
    if (!v.isArray())
        throw MelError(call.name + ": argument " + std::to_string(index + 1) + " must be an array, not " +
                       typeName(v.type()) + ".");
    return v;
}

namespace {

namespace fs = std::filesystem;

void printCommand(CommandCall& call)
{
    const Value& v = call.args[0];
    if (!v.isArray()) {
        messages::print(v.display());
        return;
    }
    std::string text;
    // Each element gets its own line ending, whereas a single value above is printed with nothing
    // added. An empty array prints an empty text.
    for (const std::string& element : v.asStringArray()) text += element + "\n";
    messages::print(text);
}

void evalCommand(CommandCall& call)
{
    std::string text;
    for (const Value& arg : call.args) {
        // Arguments are joined by one space, so "print" and "5" run as "print 5". Empty leading
        // arguments add no space, since the text is still empty then.
        if (!text.empty()) text += ' ';
        text += arg.display();
    }
    Interpreter& in = Interpreter::instance();
    call.result = in.run(text, in.nestedOptions(""));
}

bool isFile(const fs::path& path)
{
    // With an error code, a path that cannot be examined counts as no file instead of throwing, so
    // the search goes on to the next folder.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A script named relatively is looked for beside the running script, then in the
// working directory, then along DVHOST_SCRIPT_PATH; ".mel" is added to a name without an extension.
std::string findScript(const std::string& name)
{
    std::vector<fs::path> names{fs::path(name)};
    // Any extension counts, not just ".mel": for "tools.v2" no "tools.v2.mel" is tried.
    if (!fs::path(name).has_extension()) names.push_back(fs::path(name + ".mel"));
    std::vector<fs::path> folders;
    const std::string here = Interpreter::instance().currentFolder();
    if (!here.empty()) folders.emplace_back(here);
    // The empty path stands for the working directory, because joining it with a relative name
    // leaves that name unchanged.
    folders.emplace_back();
    if (const char* searchPath = std::getenv("DVHOST_SCRIPT_PATH")) {
        std::string list = searchPath;
        size_t start = 0;
        while (start <= list.size()) {
            // The end of the list closes the last entry like a colon. For "/a::/b" the ends are 2,
            // 3 and 6, which gives "/a" and "/b"; the empty entry in the middle is skipped.
            const size_t colon = std::min(list.find(':', start), list.size());
            if (colon > start) folders.emplace_back(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    // The name as written is tried in all folders before the one with ".mel" added, so a file
    // "tool" in the last folder wins over "tool.mel" beside the running script.
    for (const fs::path& candidate : names) {
        // An absolute name is checked once, since joining it to a folder would give the same path
        // each time.
        if (candidate.is_absolute()) {
            if (isFile(candidate)) return candidate.string();
            continue;
        }
        for (const fs::path& folder : folders) {
            const fs::path path = folder / candidate;
            if (isFile(path)) return path.string();
        }
    }
    throw MelError("source: cannot find the script \"" + name +
                   "\" (looked beside the running script, in the working directory and along DVHOST_SCRIPT_PATH).");
}

void sourceCommand(CommandCall& call)
{
    // The path is resolved before the new script starts, while the current folder is still that of
    // the calling script.
    const std::string path = findScript(scalarText(call, 0));
    Interpreter& in = Interpreter::instance();
    call.result = in.runFile(path, in.nestedOptions(path));
}

void errorCommand(CommandCall& call) { throw MelError(scalarText(call, 0)); }

void warningCommand(CommandCall& call) { warn(scalarText(call, 0)); }

void existsCommand(CommandCall& call)
{
    const std::string name = scalarText(call, 0);
    // True for a procedure as well as for a row of the command table.
    call.result = Value(Interpreter::instance().procedureExists(name) || CommandTable::instance().find(name) != nullptr);
}

void whatIsCommand(CommandCall& call) { call.result = Value(Interpreter::instance().whatIs(scalarText(call, 0))); }

void sizeCommand(CommandCall& call)
{
    const Value& v = call.args[0];
    if (!v.isArray() && v.type() != Type::String)
        throw MelError(std::string("size: expects an array or a string, not ") + typeName(v.type()) + ".");
    call.result = Value(static_cast<int>(v.size()));
}

void clearCommand(CommandCall& call)
{
    // This is a reference to the caller's variable, so the assignment below changes that variable.
    Value& array = call.outputArg(0);
    if (!array.isArray())
        throw MelError(std::string("clear: expects an array variable, not ") + typeName(array.type()) + ".");
    // The new value is made from the variable's own type, so its type does not change.
    array = Value::zero(array.type());
}

// The evaluator runs catch and catchQuiet itself, because their argument has to
// be evaluated inside the catch. The rows make them known as commands (exists,
// whatIs, no procedure of that name); an argument that got here evaluated fine.
void catchCommand(CommandCall& call) { call.result = Value(0); }

void registerRows()
{
    CommandTable& table = CommandTable::instance();
    table.add(builtinRow("print", "print VALUE", 1, 1, printCommand));
    // A maximum of -1 sets no upper limit on the pieces of text.
    table.add(builtinRow("eval", "eval TEXT...", 1, -1, evalCommand));
    table.add(builtinRow("source", "source SCRIPT", 1, 1, sourceCommand));
    table.add(builtinRow("catch", "catch EXPRESSION", 1, 1, catchCommand));
    table.add(builtinRow("catchQuiet", "catchQuiet EXPRESSION", 1, 1, catchCommand));
    table.add(builtinRow("error", "error MESSAGE", 1, 1, errorCommand));
    table.add(builtinRow("warning", "warning MESSAGE", 1, 1, warningCommand));
    table.add(builtinRow("exists", "exists NAME", 1, 1, existsCommand));
    table.add(builtinRow("whatIs", "whatIs NAME", 1, 1, whatIsCommand));
    table.add(builtinRow("size", "size ARRAY|STRING", 1, 1, sizeCommand));
    table.add(builtinRow("clear", "clear ARRAY_VARIABLE", 1, 1, clearCommand));
}

// Nothing else calls registerRows, so without this object none of these commands would reach the
// table.
const InitHook hook(InitStage::Commands, registerRows);

} // namespace
} // namespace dvhost::mel
