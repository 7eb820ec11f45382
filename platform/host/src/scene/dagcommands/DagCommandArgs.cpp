/*
 * Turns the arguments and flags of a parsed MEL command into what DAG commands work on: words,
 * finite numbers, vectors, selection lists, transforms and point indices. Bad input throws
 * MelError, mostly with the command's name in front, so a command that reads its arguments first
 * fails before it edits anything. Objects come from the names given or, with none, from the active
 * selection. Only selectMade changes the scene's state, and it records its own undo.
 */
#include "scene/dagcommands/DagCommandArgs.h"

#include <cmath>

#include <maya/MItSelectionList.h>

#include "api/HandleAccess.h"
#include "mel/Lexer.h"
#include "mel/MelError.h"
#include "scene/dag/DagAccess.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"
#include "scene/dag/TransformNode.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/selection/ActiveSelection.h"
#include "scene/selection/SelectionNames.h"
#include "scene/undo/DagUndo.h"

namespace dvhost::scene {

using mel::MelError;

// Array arguments are flattened in place, so the arguments "a", {"b", "c"} from index 0 give a, b,
// c. A `first` past the end gives an empty list, which the functions taking names treat as "use
// the selection".
std::vector<std::string> wordsFrom(const mel::CommandCall& call, size_t first)
{
    std::vector<std::string> words;
    for (size_t i = first; i < call.args.size(); ++i) {
        const mel::Value& v = call.args[i];
        if (v.isArray())
            for (std::string& s : v.asStringArray()) words.push_back(std::move(s));
        else
            words.push_back(v.asString());
    }
    return words;
}

// Accepts a number or a string that reads as one, since an unquoted word may arrive as text.
// `index` counts from 0 but messages count from 1.
double numberArg(const mel::CommandCall& call, size_t index)
{
    if (index >= call.args.size()) throw MelError(call.name + ": expected a number as argument " + std::to_string(index + 1));
    const mel::Value& v = call.args[index];
    double value = 0;
    if (v.type() == mel::Type::Int || v.type() == mel::Type::Float) {
        value = v.asFloat();
    } else {
        bool isInt = false;
        int intValue = 0;
        if (v.type() != mel::Type::String || !mel::wordIsNumber(v.get<std::string>(), isInt, intValue, value))
            throw MelError(call.name + ": argument " + std::to_string(index + 1) + " must be a number, got \"" +
                           (v.isArray() ? std::string(mel::typeName(v.type())) : v.asString()) + "\"");
        // An integer word comes back in intValue, so it has to be carried over to the double
        // returned.
        if (isInt) value = intValue;
    }
    if (!std::isfinite(value)) throw MelError(call.name + ": argument " + std::to_string(index + 1) + " is not finite");
    return value;
}

// The braces evaluate left to right, so the first bad argument is the one reported.
MVector vectorArgs(const mel::CommandCall& call, size_t first)
{
    return {numberArg(call, first), numberArg(call, first + 1), numberArg(call, first + 2)};
}

// The flag must be present with three values; callers with an optional flag ask call.has first.
MVector flagVector(const mel::CommandCall& call, const char* longName)
{
    const std::vector<mel::Value>& a = call.flag(longName);
    MVector v(a.at(0).asFloat(), a.at(1).asFloat(), a.at(2).asFloat());
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        throw MelError(call.name + ": -" + longName + " needs finite numbers");
    return v;
}

// The result is a copy, so later selection changes leave it alone. It can be empty only when
// needSome is false.
MSelectionList namedOrSelected(const mel::CommandCall& call, const std::vector<std::string>& names, bool needSome)
{
    if (names.empty()) {
        const MSelectionList& active = activeSelection();
        if (needSome && active.isEmpty()) throw MelError(call.name + ": nothing is selected and no object was named");
        return active;
    }
    MSelectionList list;
    for (const std::string& name : names) {
        std::string error;
        if (!addByName(list, name, error)) throw MelError(error);
    }
    return list;
}

EditTargets editTargets(const mel::CommandCall& call, const MSelectionList& items)
{
    EditTargets targets;
    for (MItSelectionList it(items); !it.isDone(); it.next()) {
        MDagPath path;
        MObject component;
        MObject depend;
        it.getDependNode(depend);
        Node* node = nodeOf(depend);
        // Items without a node are skipped, while a node that is not in the DAG is an error.
        if (!node) continue;
        if (!it.getDagPath(path, component))
            throw MelError(call.name + ": " + node->name() + " is not a DAG object");
        GeometryShape* shape = asGeometryShape(node);
        // Only a transform picked as a whole is moved as an object; anything else must have
        // points.
        if (component.isNull() && isTransform(*node)) {
            targets.transforms.push_back(node);
            continue;
        }
        if (!shape) throw MelError(call.name + ": " + node->name() + " has no points to edit");
        PointSet set{shape, {}};
        if (const Component* c = objectAs<Component>(dvhost::objectOf(component))) {
            const ComponentExtent extent = shape->extent();
            for (const Element& e : c->elements()) set.indices.push_back(flatIndex(extent, e));
        } else {
            // A shape without a component means all of its points: 8 points give indices 0 to 7.
            for (size_t i = 0; i < shape->points().size(); ++i) set.indices.push_back(i);
        }
        targets.points.push_back(std::move(set));
    }
    return targets;
}


// The transforms named, or the selected ones; each once, in the order given.
std::vector<Node*> transformsNamedOrSelected(const mel::CommandCall& call)
{
    std::vector<Node*> nodes;
    const std::vector<std::string> names = wordsFrom(call, 0);
    if (names.empty()) {
        nodes = selectedNodes();
        if (nodes.empty()) throw MelError(call.name + ": name the objects or select them");
    }
    for (const std::string& name : names) {
        Node* node = Scene::instance().find(name);
        if (!node) throw MelError(call.name + ": No object matches name: " + name);
        nodes.push_back(node);
    }
    std::vector<Node*> unique;
    for (Node* node : nodes) {
        if (!node->isDag() || !isTransform(*node))
            throw MelError(call.name + ": " + node->name() + " is not a transform");
        // Keeps the first occurrence, so a, b, a gives a, b and a relative edit is not applied
        // twice.
        if (std::find(unique.begin(), unique.end(), node) == unique.end()) unique.push_back(node);
    }
    return unique;
}

// Selects the nodes, recording the change for undo.
void selectMade(mel::CommandCall& call, const std::vector<Node*>& nodes)
{
    // Copied before the change, because undo needs the old list.
    const MSelectionList before = activeSelection();
    MSelectionList after;
    for (Node* node : nodes) after.add(pathTo(*node));
    if (setActiveSelection(after))
        call.recordUndo(std::make_unique<SelectionUndo>(before, after));
}

// An empty result means -n was not given. Only the form of the name is checked here, not whether
// it is already taken.
std::string wantedName(const mel::CommandCall& call)
{
    if (!call.has("name")) return {};
    std::string wanted = call.flag("name")[0].asString();
    if (!Scene::isValidName(wanted))
        throw MelError(call.name + ": \"" + wanted +
                       "\" is not a valid name (letters, digits and underscores, not starting with a digit)");
    return wanted;
}

} // namespace dvhost::scene
