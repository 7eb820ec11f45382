#pragma once
// Shapes' geometry as the real host's scene files hold it:
//
//   nurbsCurve    setAttr ".cc" -type "nurbsCurve"
//                     DEGREE SPANS FORM RATIONAL DIMENSION
//                     KNOT_COUNT KNOT...
//                     CV_COUNT X Y [Z] [W]...;
//   nurbsSurface  setAttr ".cc" -type "nurbsSurface"
//                     DEGREE_U DEGREE_V FORM_U FORM_V RATIONAL
//                     KNOT_COUNT_U KNOT_U...  KNOT_COUNT_V KNOT_V...
//                     CV_COUNT X Y Z [W]...;          (CVs u by u, v fastest)
//   mesh          setAttr -s N ".vt[A:B]" X Y Z...;   vertices
//                 setAttr -s N ".pt[A:B]" X Y Z...;   offsets added to them
//                 setAttr -s N ".ed[A:B]" V0 V1 SMOOTH...;   edges
//                 setAttr -s N ".fc[A:B]" -type "polyFaces" f COUNT EDGE... [mu SET COUNT UV...]...;
//
// A face lists its edges in order; edge -1-E is edge E walked from its second
// vertex. Forms: 0 open, 1 closed, 2 periodic (a periodic curve's CVs include
// the DEGREE that repeat). Writing gives the same forms, so both hosts read the
// files either one writes. What the host keeps no room for (weights of rational
// CVs, texture coordinates, holes) is read past with a warning.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene/nodes/Node.h"
#include "scene/values/SavedValues.h"
#include "scene/files/StatementForms.h"

namespace dvhost::scene::files {

// The shape's geometry as setAttr lines ("" for a node without geometry data or
// with none to write).
std::string geometryLines(Node& node);

// Whether a saved value is part of what geometryLines writes (and so not written itself).
bool isWrittenAsGeometry(Node& node, const SavedValue& value);

// Reads the geometry forms of setAttr lines into shapes. A mesh's faces need its
// edges, which may come after them: a mesh is built when the lines about it end
// (flush, before any other statement).
class GeometryReader {
public:
    using Warn = std::function<void(int line, const std::string& message)>;
    explicit GeometryReader(Warn warn) : m_warn(std::move(warn)) {}

    // Takes a setAttr of one of the forms above on the node; false when it is none
    // of them (the line is then an ordinary setAttr). Throws SceneError for
    // malformed data. Lengths are multiplied by centimetresPerUnit.
    bool apply(const NodePtr& node, const std::string& path, const Form& form, int line, double centimetresPerUnit);
    // Builds the meshes read so far.
    void flush();

private:
    struct PendingMesh {
        int line = 0; // of its first line, for warnings
        std::map<unsigned, std::array<double, 3>> vertices;
        std::map<unsigned, std::array<double, 3>> offsets;
        std::map<unsigned, std::array<int, 2>> edges;
        std::map<unsigned, std::vector<int>> faces; // edge references
    };
    void build(const NodePtr& node, PendingMesh& mesh);

    Warn m_warn;
    std::vector<std::pair<NodePtr, PendingMesh>> m_meshes;
};

} // namespace dvhost::scene::files
