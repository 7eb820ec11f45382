/*
 * Gives commands their default behaviour and carries their results and messages to the host.
 * Results do not live in the command object: the setters write to the slot of the command now
 * running, so they take effect only during a doIt. Outside one, the value is dropped and an error
 * reported. The result and message methods are guarded to run on the main thread.
 */
#include <maya/MPxCommand.h>

#include <string>
#include <vector>

#include "core/MainThread.h"
#include "core/Messages.h"
#include "plugins/CommandResult.h"

namespace {

// The running command's result slot; reports and answers null outside a doIt.
dvhost::mel::Value* resultSlot(const char* entry)
{
    dvhost::mel::Value* slot = dvhost::plugins::runningCommandResult();
    if (!slot) dvhost::messages::error(std::string(entry) + ": no command is running; the result was not set");
    return slot;
}

// Replaces whatever the slot held, so the last setResult of a command wins.
void setSlot(const char* entry, dvhost::mel::Value value)
{
    if (dvhost::mel::Value* slot = resultSlot(entry)) *slot = std::move(value);
}

} // namespace

MPxCommand::MPxCommand() = default;
MPxCommand::~MPxCommand() = default;

// The defaults succeed without doing anything. A command that can be undone has to override
// isUndoable along with undoIt and redoIt, since the base answers false.
MStatus MPxCommand::doIt(const MArgList&) { return MStatus::kSuccess; }
MStatus MPxCommand::undoIt() { return MStatus::kSuccess; }
MStatus MPxCommand::redoIt() { return MStatus::kSuccess; }
bool MPxCommand::isUndoable() const { return false; }
bool MPxCommand::hasSyntax() const { return false; }

// Answers the syntax registered for the running command, by value, so changes to the answer do not
// reach the registered one. Without a registered syntax it is a default MSyntax.
MSyntax MPxCommand::syntax() const
{
    const MSyntax* registered = dvhost::plugins::runningCommandSyntax();
    return registered ? *registered : MSyntax();
}

void MPxCommand::clearResult()
{
    DV_MAIN_THREAD_ONLY("MPxCommand::clearResult", );
    setSlot("MPxCommand::clearResult", dvhost::mel::Value());
}

void MPxCommand::setResult(bool value)
{
    DV_MAIN_THREAD_ONLY("MPxCommand::setResult", );
    setSlot("MPxCommand::setResult", dvhost::mel::Value(value));
}

void MPxCommand::setResult(int value)
{
    DV_MAIN_THREAD_ONLY("MPxCommand::setResult", );
    setSlot("MPxCommand::setResult", dvhost::mel::Value(value));
}

void MPxCommand::setResult(double value)
{
    DV_MAIN_THREAD_ONLY("MPxCommand::setResult", );
    setSlot("MPxCommand::setResult", dvhost::mel::Value(value));
}

void MPxCommand::setResult(const MString& value)
{
    DV_MAIN_THREAD_ONLY("MPxCommand::setResult", );
    setSlot("MPxCommand::setResult", dvhost::mel::Value(value.str()));
}

// Without this overload a string literal would pick setResult(bool), as C++ prefers pointer to
// bool over a conversion to MString. Null becomes the empty string, since std::string cannot be
// built from null.
void MPxCommand::setResult(const char* value)
{
    DV_MAIN_THREAD_ONLY("MPxCommand::setResult", );
    setSlot("MPxCommand::setResult", dvhost::mel::Value(std::string(value ? value : "")));
}

// Appending makes the result a string array; a scalar already set becomes its first element.
void MPxCommand::appendToResult(const MString& value)
{
    DV_MAIN_THREAD_ONLY("MPxCommand::appendToResult", );
    dvhost::mel::Value* slot = resultSlot("MPxCommand::appendToResult");
    if (!slot) return;
    std::vector<std::string> items;
    // The strings can be moved out because the slot is overwritten below. Other arrays are turned
    // into strings, and an unset result adds nothing, so a first append gives an array of one.
    if (slot->type() == dvhost::mel::Type::StringArray) items = std::move(slot->get<std::vector<std::string>>());
    else if (slot->isArray()) items = slot->asStringArray();
    else if (!slot->isNone()) items.push_back(slot->asString());
    items.push_back(value.str());
    *slot = dvhost::mel::Value(std::move(items));
}

void MPxCommand::displayInfo(const MString& text)
{
    DV_MAIN_THREAD_ONLY("MPxCommand::displayInfo", );
    dvhost::messages::info(text.str());
}

void MPxCommand::displayWarning(const MString& text)
{
    DV_MAIN_THREAD_ONLY("MPxCommand::displayWarning", );
    dvhost::messages::warning(text.str());
}

// Reports the text and nothing more: the result slot is not touched, and a command that means to
// fail must still return a failing status.
void MPxCommand::displayError(const MString& text)
{
    DV_MAIN_THREAD_ONLY("MPxCommand::displayError", );
    dvhost::messages::error(text.str());
}
