// MGlobal's MEL and message entries (the selection entries live with the scene).
#include <maya/MGlobal.h>

#include <string>

#include "core/IdleQueue.h"
#include "core/MainThread.h"
#include "core/Messages.h"
#include "mel/Exec.h"

namespace {

using dvhost::mel::Type;
using dvhost::mel::Value;

// Runs the command and hands over its value whatever the outcome, so callers must test the
// returned bool before using the result. A null result pointer means the value is dropped.
bool run(const MString& command, bool displayEnabled, bool undoEnabled, Value* result)
{
    dvhost::mel::ExecOptions options;
    options.echo = displayEnabled;
    options.undo = undoEnabled;
    dvhost::mel::ExecResult outcome = dvhost::mel::execute(command.str(), options);
    if (result) *result = std::move(outcome.result);
    return outcome.ok;
}

// A result that does not convert to what the caller asked for fails the call
// (with the caller's variable untouched) rather than passing off a default.
MStatus refuseResult(const MString& command, const Value& result, const char* wanted)
{
    dvhost::messages::error("MGlobal::executeCommand: the result of \"" + command.str() + "\" is " +
                            (result.isNone() ? std::string("empty") : std::string("a ") + typeName(result.type())) +
                            ", not " + wanted);
    return MStatus::kInvalidParameter;
}

bool isNumber(const Value& v)
{
    // Text counts as a number when it reads as one in full, so "12.5" passes; an empty result or
    // an array does not.
    return v.type() == Type::Int || v.type() == Type::Float ||
           (v.type() == Type::String && MString(v.get<std::string>()).isDouble());
}

} // namespace

MStatus MGlobal::executeCommand(const MString& command, bool displayEnabled, bool undoEnabled)
{
    DV_MAIN_THREAD_ONLY("MGlobal::executeCommand", MStatus::kFailure);
    // The value of the command is not asked for, so no result type can make this overload fail.
    return run(command, displayEnabled, undoEnabled, nullptr) ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MGlobal::executeCommand(const MString& command, MString& result, bool displayEnabled, bool undoEnabled)
{
    DV_MAIN_THREAD_ONLY("MGlobal::executeCommand", MStatus::kFailure);
    Value value;
    if (!run(command, displayEnabled, undoEnabled, &value)) return MStatus::kFailure;
    // An array has no single string form here and is refused. A command that returns nothing is
    // accepted and gives an empty string, whereas the int and double overloads refuse it.
    if (value.isArray()) return refuseResult(command, value, "a string");
    result = value.isNone() ? MString() : MString(value.asString());
    return MStatus::kSuccess;
}

MStatus MGlobal::executeCommand(const MString& command, int& result, bool displayEnabled, bool undoEnabled)
{
    DV_MAIN_THREAD_ONLY("MGlobal::executeCommand", MStatus::kFailure);
    Value value;
    if (!run(command, displayEnabled, undoEnabled, &value)) return MStatus::kFailure;
    if (!isNumber(value)) return refuseResult(command, value, "an int");
    // Numeric text is converted by MString, the same class that judged it in isNumber; other
    // numbers are converted by the value itself.
    result = value.type() == Type::String ? MString(value.get<std::string>()).asInt() : value.asInt();
    return MStatus::kSuccess;
}

MStatus MGlobal::executeCommand(const MString& command, double& result, bool displayEnabled, bool undoEnabled)
{
    DV_MAIN_THREAD_ONLY("MGlobal::executeCommand", MStatus::kFailure);
    Value value;
    if (!run(command, displayEnabled, undoEnabled, &value)) return MStatus::kFailure;
    if (!isNumber(value)) return refuseResult(command, value, "a float");
    // Follows the int overload: result is assigned only after the command has succeeded and its
    // value has passed isNumber.
    result = value.type() == Type::String ? MString(value.get<std::string>()).asDouble() : value.asFloat();
    return MStatus::kSuccess;
}

MStatus MGlobal::executeCommand(const MString& command, MStringArray& result, bool displayEnabled,
                                bool undoEnabled)
{
    DV_MAIN_THREAD_ONLY("MGlobal::executeCommand", MStatus::kFailure);
    Value value;
    if (!run(command, displayEnabled, undoEnabled, &value)) return MStatus::kFailure;
    // Any kind of result fits an array: an array gives its items, a single value gives one item,
    // and an empty result gives no items. They are gathered in a local and moved over at the end,
    // so result loses its old contents and is not appended to.
    MStringArray items;
    if (value.isArray()) {
        // value is local to this call, so its strings can be moved out instead of copied.
        for (std::string& item : value.asStringArray()) items.append(MString(std::move(item)));
    } else if (!value.isNone()) {
        items.append(MString(value.asString()));
    }
    result = std::move(items);
    return MStatus::kSuccess;
}

// The one entry open to every thread: the text only joins the idle queue here.
MStatus MGlobal::executeCommandOnIdle(const MString& command, bool displayEnabled)
{
    dvhost::idle::queueCommand(command.str(), displayEnabled);
    // Success means only that the command was queued. It has not run yet, and its result or
    // failure cannot be learned from this status.
    return MStatus::kSuccess;
}

void MGlobal::displayInfo(const MString& text)
{
    // The empty second argument is the return value of a void function; the message is dropped
    // when the call comes from another thread.
    DV_MAIN_THREAD_ONLY("MGlobal::displayInfo", );
    dvhost::messages::info(text.str());
}

void MGlobal::displayWarning(const MString& text)
{
    DV_MAIN_THREAD_ONLY("MGlobal::displayWarning", );
    dvhost::messages::warning(text.str());
}

void MGlobal::displayError(const MString& text)
{
    DV_MAIN_THREAD_ONLY("MGlobal::displayError", );
    dvhost::messages::error(text.str());
}
