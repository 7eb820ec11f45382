#pragma once
// Argument handling shared by the DAG commands (select, ls, xform, move, rotate,
// scale, parent, the creators). Errors are thrown as MelError in the host's words
// and name the command.

#include <string>
#include <vector>

#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include "mel/Command.h"
#include "scene/nodes/Node.h"

namespace dvhost::scene {

class GeometryShape;

// The positional arguments from `first` on as words, string arrays flattened.
std::vector<std::string> wordsFrom(const mel::CommandCall& call, size_t first);
// A positional argument that must be a number.
double numberArg(const mel::CommandCall& call, size_t index);
// Three numbers, from positional arguments (first, first + 1, first + 2) or a flag.
MVector vectorArgs(const mel::CommandCall& call, size_t first);
MVector flagVector(const mel::CommandCall& call, const char* longName);

// The named objects and components, every name checked before anything is
// returned; with no names, the active selection (an empty selection is an error
// naming the command when `needSome`).
MSelectionList namedOrSelected(const mel::CommandCall& call, const std::vector<std::string>& names, bool needSome);

// What a selection holds for an edit: whole transforms, and sets of points
// (components, or every point of a whole shape). Dependency nodes and shapes
// without points (cameras) are refused.
struct PointSet {
    GeometryShape* shape = nullptr;
    std::vector<size_t> indices; // positions in the shape's point array
};
struct EditTargets {
    std::vector<Node*> transforms;
    std::vector<PointSet> points;
};
EditTargets editTargets(const mel::CommandCall& call, const MSelectionList& items);

// For group and duplicate: the transforms named (the positional arguments), or the
// selected ones; each once, in the order given. Anything else is an error.
std::vector<Node*> transformsNamedOrSelected(const mel::CommandCall& call);
// Selects the nodes, recording the change for undo.
void selectMade(mel::CommandCall& call, const std::vector<Node*>& nodes);
// The -n name, checked; "" without -n.
std::string wantedName(const mel::CommandCall& call);

} // namespace dvhost::scene
