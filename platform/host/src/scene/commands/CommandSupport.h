#pragma once
// Shared by the scene's MEL commands: scene errors become MEL errors naming the
// command ("setAttr: ..."), and MEL values become setAttr arguments.

#include <string>
#include <vector>

#include "mel/Command.h"
#include "mel/MelError.h"
#include "scene/values/SavedValues.h"
#include "scene/SceneError.h"

namespace dvhost::scene {

// Runs the body; a SceneError leaves as a MelError prefixed with the command's name.
template <class Body>
void guarded(mel::CommandCall& call, Body body)
{
    try {
        body();
    } catch (const SceneError& e) {
        throw mel::MelError(call.name + ": " + e.what());
    }
}

// Positional arguments from `first` on as setAttr arguments: numbers stay
// numbers, vectors give three, arrays give their elements.
std::vector<AttrArg> attrArgs(const mel::CommandCall& call, size_t first);

// The named node; throws SceneError "No object matches name: foo".
Node& namedNode(const std::string& name);
// The live nodes of the active selection, in its order: what a command without
// names works on.
std::vector<Node*> selectedNodes();

// Quotes a text for MEL and scene files: "..." with \", \\, \n and \t escaped.
std::string quoted(const std::string& text);

// Degrees shown by MEL for angle leaves, radians held; other values pass unchanged.
DataValue shownValue(const Attribute& leaf, const DataValue& value);

} // namespace dvhost::scene
