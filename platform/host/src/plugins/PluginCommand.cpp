/*
 * Turns a plug-in's creator function into a MEL command row and runs it when the row is called.
 * The row's handler and the weak list g_states refer to one shared CommandState, so the count an
 * invocation raises is the one pluginCommandRunning reads. An invocation checks the words, makes
 * the instance and runs doIt with a result slot in place, then moves the instance into an undo
 * entry or lets it be deleted. A failure in the check, the creator or doIt leaves as a MelError
 * before anything is recorded.
 */
#include "plugins/PluginCommand.h"

#include <memory>
#include <vector>

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>

#include "mel/Exec.h"
#include "mel/MelError.h"
#include "plugins/CommandResult.h"
#include "plugins/PluginCode.h"
#include "plugins/PluginRegistry.h"
#include "plugins/SyntaxCheck.h"
#include "undo/UndoEntry.h"

namespace dvhost::plugins {
namespace {

using mel::MelError;

struct CommandState {
    Plugin* plugin;
    std::string name;
    MCreatorFunction creator;
    std::optional<MSyntax> syntax;
    std::string usage;
    // A count, not a flag: a command may run itself again from inside its doIt, and only the
    // outermost return brings this back to zero.
    int running = 0;
};

// Rows being run, so deregistration can refuse to remove one from under itself.
std::vector<std::weak_ptr<CommandState>> g_states;

class RunningScope {
public:
    explicit RunningScope(CommandState& state) : m_state(state) { ++state.running; }
    ~RunningScope() { --m_state.running; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    CommandState& m_state;
};

// Deletes a command instance (plug-in code) with the plug-in marked as running.
struct CommandDeleter {
    const Plugin* plugin;
    void operator()(MPxCommand* command) const
    {
        // An undo entry can drop the instance long after runCommand's own scope has ended, so the
        // deleter opens one itself.
        CodeScope code(plugin);
        delete command;
    }
};
using CommandPtr = std::unique_ptr<MPxCommand, CommandDeleter>;

class PluginCommandEntry : public UndoEntry {
public:
    PluginCommandEntry(const Plugin* plugin, std::string label, CommandPtr command)
        : m_plugin(plugin), m_label(std::move(label)), m_command(std::move(command))
    {
    }

    void undo() override { step(&MPxCommand::undoIt, "undoIt"); }
    void redo() override { step(&MPxCommand::redoIt, "redoIt"); }
    std::string label() const override { return m_label; }
    bool dependsOn(const Plugin& plugin) const override { return &plugin == m_plugin; }

private:
    void step(MStatus (MPxCommand::*fn)(), const char* what)
    {
        CodeScope code(m_plugin);
        // undoIt / redoIt often share code with doIt and set a result; there is no
        // caller to receive it, so it goes to a slot that is dropped.
        mel::Value unused;
        // The null syntax means runningCommandSyntax gives null during undo and redo, even for a
        // command that registered one.
        CommandResultScope result(unused, nullptr);
        const std::string failure = failureOf([&] { return (m_command.get()->*fn)(); });
        if (!failure.empty()) throw MelError(std::string(what) + " of \"" + m_label + "\" failed: " + failure);
    }

    const Plugin* m_plugin;
    std::string m_label;
    CommandPtr m_command;
};

std::string commandLabel(const std::string& name, const std::vector<std::string>& words)
{
    std::string label = name;
    for (const std::string& word : words) label += " " + word;
    return label;
}

void runCommand(const std::shared_ptr<CommandState>& state, mel::CommandCall& call)
{
    // The row may be deregistered while doIt runs; this copy keeps what it needs alive.
    const std::shared_ptr<CommandState> keep = state;
    const std::string& name = keep->name;
    if (keep->syntax) {
        std::string problem = checkSyntax(*keep->syntax, call.words);
        if (!problem.empty()) throw MelError(name + ": " + problem + "; usage: " + keep->usage);
    }

    // Both scopes are declared before the instance, so on return or throw it is destroyed first,
    // while the command and its plug-in still count as running.
    RunningScope running(*keep);
    CodeScope code(keep->plugin);
    void* made = nullptr;
    const std::string unmade = failureOf([&] {
        made = keep->creator();
        return MStatus(MStatus::kSuccess);
    });
    if (!unmade.empty()) throw MelError(name + ": the plug-in could not make the command: " + unmade);
    if (!made) throw MelError(name + ": the plug-in's creator made no command");
    // A cast from void* cannot adjust the address, so the creator has to return a pointer to the
    // MPxCommand part of its object.
    CommandPtr command(static_cast<MPxCommand*>(made), CommandDeleter{keep->plugin});

    std::vector<MString> words(call.words.begin(), call.words.end());
    std::string failure;
    {
        // Cleared first so that a doIt which sets no result leaves None.
        call.result = mel::Value();
        CommandResultScope result(call.result, keep->syntax ? &*keep->syntax : nullptr);
        failure = failureOf([&] { return command->doIt(MArgList(std::move(words))); });
    }
    if (!failure.empty()) throw MelError(name + ": command failed: " + failure);

    if (mel::recordingUndo() && command->isUndoable())
        call.recordUndo(std::make_unique<PluginCommandEntry>(keep->plugin, commandLabel(name, call.words),
                                                             std::move(command)));
}

} // namespace

mel::CommandSpec pluginCommandRow(Plugin& plugin, const std::string& name, MCreatorFunction creator,
                                  std::optional<MSyntax> syntax)
{
    auto state = std::make_shared<CommandState>();
    state->plugin = &plugin;
    state->name = name;
    state->creator = creator;
    // Has to come before the move below, which empties the optional's syntax that syntaxUsage
    // reads here.
    state->usage = syntax ? syntaxUsage(name, *syntax) : name + " [WORD...]";
    state->syntax = std::move(syntax);
    // States whose row and invocations are gone are dropped at each new registration, which keeps
    // the list from growing as plug-ins come and go.
    std::erase_if(g_states, [](const std::weak_ptr<CommandState>& w) { return w.expired(); });
    g_states.push_back(state);

    mel::CommandSpec row;
    row.name = name;
    row.usage = state->usage;
    row.handler = [state](mel::CommandCall& call) { runCommand(state, call); };
    row.undoable = true; // per invocation: only what isUndoable() keeps is recorded
    row.raw = true;
    row.owner = &plugin;
    return row;
}

bool pluginCommandRunning(std::string_view name)
{
    // A removed row that is still running and a newer one can share a name, so the search goes on
    // past a match that is idle.
    for (const std::weak_ptr<CommandState>& weak : g_states)
        if (auto state = weak.lock(); state && state->name == name && state->running > 0) return true;
    return false;
}

} // namespace dvhost::plugins
