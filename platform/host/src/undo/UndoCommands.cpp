// MEL rows of the undo queue: undo, redo, undoInfo, flushUndo.
#include <string>

#include "core/Init.h"
#include "core/Messages.h"
#include "mel/Command.h"
#include "mel/MelError.h"
#include "scene/events/Events.h"
#include "undo/UndoQueue.h"

namespace dvhost::undo {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

void undoCommand(CommandCall&)
{
    UndoQueue& queue = UndoQueue::instance();
    // queue.undo() answers false both when an entry is running and when none is left, so the
    // running case is told apart here and becomes an error instead of the warning below.
    if (queue.busy()) throw MelError("undo: an undo or redo is already running");
    // Read before the step: undo() moves the position, after which undoLabel() would name the next
    // older entry.
    std::string label = queue.undoLabel();
    if (!queue.undo()) {
        mel::warn("There are no more commands to undo.");
        return;
    }
    // Reached only after a completed step. An exception from the entry skips both the message and
    // the event, although the queue already counts the entry as undone.
    messages::info("// Undo: " + label + " //");
    events::fire("Undo");
}

void redoCommand(CommandCall&)
{
    UndoQueue& queue = UndoQueue::instance();
    if (queue.busy()) throw MelError("redo: an undo or redo is already running");
    // As in undoCommand, the label must come first: after redo() the entry is on the done side and
    // redoLabel() would name the one after it.
    std::string label = queue.redoLabel();
    if (!queue.redo()) {
        mel::warn("There are no more commands to redo.");
        return;
    }
    messages::info("// Redo: " + label + " //");
    events::fire("Redo");
}

// The first flag other than -query, by long name; "" when there is none.
std::string firstQueried(const CommandCall& call)
{
    // Only one value is answered per query: when several flags are given with -query, the first in
    // call.flags wins and the others are ignored.
    for (const mel::ParsedFlag& flag : call.flags)
        if (flag.spec->longName != "query") return flag.spec->longName;
    return {};
}

void undoInfoCommand(CommandCall& call)
{
    UndoQueue& queue = UndoQueue::instance();
    if (call.query()) {
        const std::string which = firstQueried(call);
        if (which == "length") call.result = queue.length();
        else if (which == "infinity") call.result = queue.infinite();
        else if (which == "state") call.result = queue.state();
        else if (which == "undoName") call.result = queue.undoLabel();
        else if (which == "redoName") call.result = queue.redoLabel();
        else throw MelError("undoInfo: -query needs one of -length, -infinity, -state, -undoName, -redoName");
        return;
    }
    // These two flags carry no value to set, so an edit call that names them is refused before
    // anything changes.
    for (const char* queryOnly : {"undoName", "redoName"})
        if (call.has(queryOnly)) throw MelError(std::string("undoInfo: -") + queryOnly + " is only for -query");
    // Check everything before changing anything.
    int length = queue.length();
    if (call.has("length")) {
        length = call.flag("length")[0].asInt();
        if (length < 0) throw MelError("undoInfo: -length must be 0 or more, not " + std::to_string(length));
    }
    // The length is applied before infinity. With infinity off and 50 entries kept, "-length 10
    // -infinity true" first deletes the 40 oldest and only then lifts the limit.
    if (call.has("length")) queue.setLength(length);
    if (call.has("infinity")) queue.setInfinite(call.flag("infinity")[0].asBool());
    if (call.has("state")) queue.setState(call.flag("state")[0].asBool());
}

// Run from inside an entry's undo or redo, this deletes the others at once and that entry after it
// returns.
void flushUndoCommand(CommandCall&) { UndoQueue::instance().flush(); }

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "undo", .usage = "undo", .flags = {}, .maxArgs = 0, .handler = undoCommand});
    table.add({.name = "redo", .usage = "redo", .flags = {}, .maxArgs = 0, .handler = redoCommand});
    table.add({.name = "undoInfo",
               .usage = "undoInfo [-q] [-length N] [-infinity BOOL] [-state BOOL] [-q -undoName] [-q -redoName]",
               .flags = {{"q", "query", {}},
                         {"l", "length", {ArgType::Int}},
                         {"in", "infinity", {ArgType::Bool}},
                         {"st", "state", {ArgType::Bool}},
                         {"un", "undoName", {}},
                         {"rn", "redoName", {}}},
               .maxArgs = 0,
               .handler = undoInfoCommand});
    table.add({.name = "flushUndo", .usage = "flushUndo", .flags = {}, .maxArgs = 0, .handler = flushUndoCommand});
});

} // namespace
} // namespace dvhost::undo
