// Calls: procedures, command rows (with their undo entries) and catch.
#include <algorithm>
#include <new>

#include "core/Messages.h"
#include "mel/Interpreter.h"
#include "mel/MelError.h"
#include "undo/UndoQueue.h"

namespace dvhost::mel {
namespace {

// The undo entries one command recorded, as one step of the queue named as the command was written.
class CommandUndoEntry : public UndoEntry {
public:
    CommandUndoEntry(std::string label, std::vector<UndoEntryPtr> entries, const Plugin* owner)
        : m_label(std::move(label)), m_entries(std::move(entries)), m_owner(owner)
    {
    }
    void undo() override
    {
        // Newest first: a later change may rest on an earlier one, so each entry meets the state
        // it left behind.
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) (*it)->undo();
    }
    void redo() override
    {
        for (UndoEntryPtr& entry : m_entries) entry->redo();
    }
    std::string label() const override { return m_label; }
    bool dependsOn(const Plugin& plugin) const override
    {
        // A null owner matches no plugin, since a reference has an address; the step then depends
        // only on what its entries report.
        return &plugin == m_owner ||
               std::any_of(m_entries.begin(), m_entries.end(), [&](const UndoEntryPtr& e) { return e->dependsOn(plugin); });
    }

private:
    std::string m_label;
    std::vector<UndoEntryPtr> m_entries;
    const Plugin* m_owner;
};

// A command that failed after recording undo entries is rolled back, newest first.
void rollBack(CommandCall& call)
{
    for (auto it = call.undo.rbegin(); it != call.undo.rend(); ++it) {
        // Each entry has its own try, so one that fails costs a warning and the older ones are
        // still undone.
        try {
            (*it)->undo();
        } catch (const std::exception& e) {
            messages::warning(call.name + ": a change it made before failing could not be undone: " + e.what());
        }
    }
    // The entries are spent; emptying the list keeps them from being undone twice.
    call.undo.clear();
}

bool isCatch(const std::string& name) { return name == "catch" || name == "catchQuiet"; }

} // namespace

Value Interpreter::evalCall(const CallExpr& call)
{
    try {
        // Taken before the argument loop: evaluated there, a failing expression would throw before
        // evalCatch could catch it.
        if (isCatch(call.name)) return evalCatch(call);
        std::vector<Argument> args;
        args.reserve(call.args.size());
        for (const CallArg& a : call.args) {
            Argument arg;
            arg.value = eval(*a.value);
            arg.bareWord = a.bareWord;
            arg.flag = a.flag;
            // A bare word keeps its spelling: 1.50 has the value 1.5 but the text "1.50". Arrays
            // get an empty text.
            arg.text = a.bareWord ? a.text : arg.value.isArray() ? std::string() : arg.value.display();
            // Only a plain $name gives a variable here; $a[0] is an Index expression and does not.
            if (a.value->kind == ExprKind::Variable) arg.variable = lookup(static_cast<const VariableExpr&>(*a.value).name);
            args.push_back(std::move(arg));
        }
        // Procedures come first, so a script's procedure hides a command of the same name.
        if (auto proc = findProcedure(call.name)) return callProcedure(*proc, args);
        const CommandSpec* found = CommandTable::instance().find(call.name);
        if (!found) throw MelError("Cannot find procedure \"" + call.name + "\".");
        // A copy: the handler may add or remove rows (loadPlugin), which moves the table's own.
        const CommandSpec row = *found;
        return invokeCommand(row, args, call);
    } catch (const MelError& e) {
        fail(call.line, e.what());
    }
}

// catch(expression): runs it; 1 when it failed (the error is shown, except by catchQuiet), else 0.
Value Interpreter::evalCatch(const CallExpr& call)
{
    if (call.args.size() != 1)
        throw MelError(call.name + ": Expected 1 argument, got " + std::to_string(call.args.size()) + ". Usage: " +
                       call.name + " EXPRESSION");
    const bool quiet = call.name == "catchQuiet";
    try {
        // The value is dropped; only whether it threw counts. Other exceptions, such as
        // std::bad_alloc, pass through.
        eval(*call.args[0].value);
        return Value(0);
    } catch (const ScriptError& e) {
        if (!quiet) messages::error(e.what());
    } catch (const MelError& e) {
        if (!quiet) messages::error(location(m_context.file ? *m_context.file : std::string(), call.line) + e.what());
    }
    return Value(1);
}

Value Interpreter::invokeCommand(const CommandSpec& row, const std::vector<Argument>& args, const CallExpr& expr)
{
    CommandCall call;
    call.name = row.name;
    bindArguments(row, args, !expr.commandSyntax, call);
    if (!row.handler) throw MelError(row.name + ": the command has no handler.");
    try {
        row.handler(call);
    } catch (const MelError&) {
        rollBack(call);
        throw;
    } catch (const ScriptError&) {
        rollBack(call);
        throw;
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base: turned into a MelError, running out of memory
        // would be swallowed by a script's catch.
        rollBack(call);
        throw;
    } catch (const std::exception& e) {
        rollBack(call);
        throw MelError(row.name + ": " + e.what());
    }
    // A command that is not undoable, or runs while undo is not being recorded, drops its entries
    // here and its changes stand.
    if (row.undoable && !call.undo.empty() && recordingUndo())
        undo::UndoQueue::instance().push(std::make_unique<CommandUndoEntry>(expr.label, std::move(call.undo), row.owner));
    // A member of a local is not moved implicitly, so without std::move the result would be
    // copied.
    return std::move(call.result);
}

} // namespace dvhost::mel
