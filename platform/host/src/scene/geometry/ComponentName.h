#pragma once
// Names of objects and components as MEL and MSelectionList::add take them:
//   "curve1", "|group1|curve1"       an object (a node name or a DAG path)
//   "curve1.cv[0:3]"                 curve CVs 0 to 3
//   "surface1.cv[1][2]"              surface CV u = 1, v = 2
//   "surface1.cv[*][0]"              every u at v = 0
//   "mesh1.vtx[5]", "mesh1.vtx[2:4]" mesh vertices
//   "lattice1.pt[0][1][0]"           lattice point s = 0, t = 1, u = 0
// The object part may name the transform or the shape. Parsing only splits the
// text; resolving checks the indices against the shape's size.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "scene/geometry/Component.h"

namespace dvhost::scene {

struct IndexRange {
    bool all = false; // '*'
    int first = 0;
    int last = 0;
};

struct SelectionName {
    std::string text;      // as given, for messages
    std::string object;    // before the first '.'
    std::string attribute; // after it, up to the first '['; "" for a plain object
    std::vector<IndexRange> indices;

    bool isComponent() const { return !indices.empty(); }
};

// Grammar:
//   name      := object [ '.' attribute index { index } ]
//   object    := one or more characters other than '.', '[', ']' and blanks
//   attribute := letter { letter | digit | '_' }
//   index     := '[' ( '*' | int [ ':' int ] ) ']'       int >= 0, first <= last
// False with `error` set for a malformed text. "node.attr" (no index) parses
// with an attribute and no indices: the caller decides what a plug name means.
bool parseSelectionName(std::string_view text, SelectionName& out, std::string& error);

// How many elements the shape has along each index of its kind.
struct ComponentExtent {
    ComponentKind kind = ComponentKind::CurveCV;
    std::array<int, 3> size{0, 0, 0};
};

// The component a parsed name selects on a shape of the given extent, or null
// with `error` set: wrong attribute for the shape, wrong number of indices, an
// index out of range.
ComponentPtr resolveComponent(const SelectionName& name, const ComponentExtent& extent, std::string& error);

} // namespace dvhost::scene
