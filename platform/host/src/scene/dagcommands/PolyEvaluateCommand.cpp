// polyEvaluate [-v] [-e] [-f] [-t] [OBJECT...]
//   Counts of the meshes named (a mesh or a transform with one), or of those in
//   the active selection: vertices, edges (each shared edge once), faces and
//   the triangles the faces split into. Several meshes add up. One flag gives
//   an int; several give an int[] in the order -v -e -f -t.
#include <algorithm>
#include <set>
#include <utility>

#include <maya/MItSelectionList.h>

#include "core/Init.h"
#include "mel/MelError.h"
#include "scene/Scene.h"
#include "scene/dag/DagAccess.h"
#include "scene/dagcommands/DagCommandArgs.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/selection/ActiveSelection.h"
#include "scene/selection/SelectionNames.h"

namespace dvhost::scene {
namespace {

using mel::CommandCall;
using mel::MelError;

// A node that is itself a mesh is taken first, otherwise the first mesh among the shapes below it,
// so a transform holding several meshes contributes just one. Null means neither was found, which
// the command turns into an error.
const MeshShape* meshAt(Node& node)
{
    if (auto* mesh = dynamic_cast<const MeshShape*>(&node)) return mesh;
    for (Node* shape : shapesBelow(node))
        if (auto* mesh = dynamic_cast<const MeshShape*>(shape)) return mesh;
    return nullptr;
}

// Held in 64 bits, so sums over many meshes are narrowed to int only when the result is built.
struct Counts {
    long long vertices = 0, edges = 0, faces = 0, triangles = 0;
};

// Adds one mesh to the running totals. faceVertices is read as the corners of one face after
// another, so it must hold as many entries as faceCounts adds up to.
void addCounts(const MeshGeometry& g, Counts& counts)
{
    // Local to the call because vertex numbers are per mesh; a set shared between meshes would
    // merge unrelated edges.
    std::set<std::pair<int, int>> edges;
    size_t next = 0;
    for (int count : g.faceCounts) {
        for (int i = 0; i < count; ++i) {
            const int a = g.faceVertices[next + static_cast<size_t>(i)];
            const int b = g.faceVertices[next + static_cast<size_t>((i + 1) % count)];
            // The smaller vertex goes first, so an edge walked in opposite directions by two faces
            // is stored once: quads 0 1 2 3 and 1 4 5 2 have 8 sides, but 1-2 and 2-1 coincide,
            // leaving 7 edges.
            edges.insert({std::min(a, b), std::max(a, b)});
        }
        next += static_cast<size_t>(count);
        // A quad gives 2 triangles; the max keeps a face with fewer than 2 corners from lowering
        // the total.
        counts.triangles += std::max(count - 2, 0);
    }
    counts.vertices += static_cast<long long>(g.vertices.size());
    counts.edges += static_cast<long long>(edges.size());
    counts.faces += static_cast<long long>(g.faceCounts.size());
}

void polyEvaluateCommand(CommandCall& call)
{
    const char* const order[] = {"vertex", "edge", "face", "triangle"};
    std::vector<const char*> asked;
    for (const char* flag : order)
        if (call.has(flag)) asked.push_back(flag);
    if (asked.empty()) throw MelError("polyEvaluate: give -v, -e, -f or -t");

    MSelectionList objects;
    const std::vector<std::string> names = wordsFrom(call, 0);
    for (const std::string& name : names) {
        std::string error;
        if (!addByName(objects, name, error)) throw MelError(error);
    }
    if (names.empty()) objects = activeSelection();

    std::vector<const MeshShape*> meshes;
    for (MItSelectionList it(objects); !it.isDone(); it.next()) {
        // Only the node is read from each item, so a selected component counts its whole mesh.
        MObject depend;
        it.getDependNode(depend);
        Node* node = nodeOf(depend);
        const MeshShape* mesh = node ? meshAt(*node) : nullptr;
        if (!mesh) throw MelError("polyEvaluate: \"" + (node ? node->name() : std::string("?")) + "\" is not a mesh");
        // A mesh reached twice, such as through its transform and its shape, is counted once.
        if (std::find(meshes.begin(), meshes.end(), mesh) == meshes.end()) meshes.push_back(mesh);
    }
    if (meshes.empty()) throw MelError("polyEvaluate: name a mesh or select one");

    Counts counts;
    for (const MeshShape* mesh : meshes) addCounts(mesh->geometry, counts);
    std::vector<int> values;
    for (const char* flag : asked) {
        const std::string_view f = flag;
        const long long n = f == "vertex" ? counts.vertices : f == "edge" ? counts.edges : f == "face" ? counts.faces : counts.triangles;
        // A total too large for an int is held at the largest int instead of wrapping.
        values.push_back(static_cast<int>(std::min<long long>(n, 2147483647LL)));
    }
    call.result = values.size() == 1 ? mel::Value(values[0]) : mel::Value(std::move(values));
}

const InitHook registerRows(InitStage::Commands, [] {
    mel::CommandTable::instance().add({.name = "polyEvaluate",
                                       .usage = "polyEvaluate [-v] [-e] [-f] [-t] [OBJECT...]",
                                       .flags = {{"v", "vertex", {}}, {"e", "edge", {}}, {"f", "face", {}}, {"t", "triangle", {}}},
                                       .handler = polyEvaluateCommand});
});

} // namespace
} // namespace dvhost::scene
