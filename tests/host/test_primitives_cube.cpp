// polyCube's mesh and history: the real host's vertex and face order for a cube of
// one division, the same pattern subdivided, a closed outward surface, and the
// polyCube1 node the command keeps, whose edits rebuild the mesh.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>

#include <maya/MPoint.h>
#include <maya/MVector.h>

#include "scene/geometry/Primitives.h"
#include "test_files_support.h"

namespace {

using dvhost::scene::makeCubeMesh;
using dvhost::scene::MeshGeometry;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;
using Names = std::vector<std::string>;

std::vector<std::vector<int>> facesOf(const MeshGeometry& g)
{
    std::vector<std::vector<int>> faces;
    size_t first = 0;
    for (int count : g.faceCounts) {
        faces.emplace_back(g.faceVertices.begin() + static_cast<std::ptrdiff_t>(first),
                           g.faceVertices.begin() + static_cast<std::ptrdiff_t>(first + static_cast<size_t>(count)));
        first += static_cast<size_t>(count);
    }
    return faces;
}

void expectPoints(const MeshGeometry& g, const std::vector<std::array<double, 3>>& expected)
{
    ASSERT_EQ(g.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("v" + std::to_string(i));
        EXPECT_DOUBLE_EQ(g.vertices[i].x, expected[i][0]);
        EXPECT_DOUBLE_EQ(g.vertices[i].y, expected[i][1]);
        EXPECT_DOUBLE_EQ(g.vertices[i].z, expected[i][2]);
    }
}

// The real host's documented cube: v0 (-,-,+) v1 (+,-,+) v2 (-,+,+) v3 (+,+,+)
// v4 (-,+,-) v5 (+,+,-) v6 (-,-,-) v7 (+,-,-), each coordinate half the size;
// faces front, top, back, bottom, +x, -x.
TEST(CubeMesh, OneDivisionIsTheRealHostsOrder)
{
    const MeshGeometry g = makeCubeMesh(2, 4, 6, 1, 1, 1);
    expectPoints(g, {{-1, -2, 3}, {1, -2, 3}, {-1, 2, 3}, {1, 2, 3}, {-1, 2, -3}, {1, 2, -3}, {-1, -2, -3}, {1, -2, -3}});
    EXPECT_EQ(facesOf(g), (std::vector<std::vector<int>>{
                              {0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6}, {6, 7, 1, 0}, {1, 7, 5, 3}, {6, 0, 2, 4}}));
}

// Subdivided, the same pattern: rows along x going around the x axis (front
// bottom up, top front to back, back top down, bottom back to front), then the
// inner points of the -x and +x sides.
TEST(CubeMesh, SubdividedKeepsThePattern)
{
    // Two along x: rows of three at the four ring places; 4 x 2 ring faces, then +x, -x.
    const MeshGeometry alongX = makeCubeMesh(2, 2, 2, 2, 1, 1);
    expectPoints(alongX, {{-1, -1, 1}, {0, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1},
                          {-1, 1, -1}, {0, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {0, -1, -1}, {1, -1, -1}});
    EXPECT_EQ(facesOf(alongX), (std::vector<std::vector<int>>{{0, 1, 4, 3},
                                                              {1, 2, 5, 4},
                                                              {3, 4, 7, 6},
                                                              {4, 5, 8, 7},
                                                              {6, 7, 10, 9},
                                                              {7, 8, 11, 10},
                                                              {9, 10, 1, 0},
                                                              {10, 11, 2, 1},
                                                              {2, 11, 8, 5},
                                                              {9, 0, 3, 6}}));
    // Two along y and z: eight ring places (front y -1, 0, 1; top z 0, -1; back y 0, -1;
    // bottom z 0), then the sides' centres, -x first.
    const MeshGeometry aroundX = makeCubeMesh(2, 2, 2, 1, 2, 2);
    expectPoints(aroundX, {{-1, -1, 1}, {1, -1, 1}, {-1, 0, 1}, {1, 0, 1},  {-1, 1, 1},   {1, 1, 1},
                           {-1, 1, 0},  {1, 1, 0},  {-1, 1, -1}, {1, 1, -1}, {-1, 0, -1}, {1, 0, -1},
                           {-1, -1, -1}, {1, -1, -1}, {-1, -1, 0}, {1, -1, 0}, {-1, 0, 0}, {1, 0, 0}});
    const auto faces = facesOf(aroundX);
    ASSERT_EQ(faces.size(), 16u);
    EXPECT_EQ(faces[0], (std::vector<int>{0, 1, 3, 2}));     // front, bottom row
    EXPECT_EQ(faces[7], (std::vector<int>{14, 15, 1, 0}));   // bottom, the front half, closing the ring
    EXPECT_EQ(faces[8], (std::vector<int>{1, 15, 17, 3}));   // +x, lower front quarter
    EXPECT_EQ(faces[12], (std::vector<int>{12, 14, 16, 10})); // -x, lower back quarter
}

// Every size: the surface points of the grid, each edge shared by two faces
// running opposite ways (closed, consistently wound), every face facing out.
TEST(CubeMesh, EverySubdivisionIsAClosedOutwardSurface)
{
    const std::array<int, 3> sizes[] = {{1, 1, 1}, {2, 3, 4}, {3, 1, 2}, {1, 4, 1}, {5, 5, 5}};
    for (const auto& [sx, sy, sz] : sizes) {
        SCOPED_TRACE(std::to_string(sx) + "x" + std::to_string(sy) + "x" + std::to_string(sz));
        const MeshGeometry g = makeCubeMesh(1, 2, 3, sx, sy, sz);
        EXPECT_EQ(g.vertices.size(), static_cast<size_t>((sx + 1) * (sy + 1) * (sz + 1) - (sx - 1) * (sy - 1) * (sz - 1)));
        EXPECT_EQ(g.faceCounts.size(), static_cast<size_t>(2 * (sx * sy + sy * sz + sz * sx)));
        std::map<std::pair<int, int>, int> edges;
        for (const auto& face : facesOf(g)) {
            MVector centre;
            for (int v : face) centre += MVector(g.vertices[static_cast<size_t>(v)]) / static_cast<double>(face.size());
            const MVector a(g.vertices[static_cast<size_t>(face[0])]), b(g.vertices[static_cast<size_t>(face[1])]),
                d(g.vertices[static_cast<size_t>(face[3])]);
            EXPECT_GT(((b - a) ^ (d - a)) * centre, 0.0);
            for (size_t i = 0; i < face.size(); ++i) ++edges[{face[i], face[(i + 1) % face.size()]}];
        }
        for (const auto& [edge, uses] : edges) {
            EXPECT_EQ(uses, 1);
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
        }
    }
}

class CubeHistory : public filestest::FilesTest {
protected:
    static Names names(const std::string& mel) { return melValue(mel).asStringArray(); }
};

TEST_F(CubeHistory, PolyCubeKeepsAHistoryNodeFeedingTheShape)
{
    EXPECT_EQ(names("polyCube -w 2 -h 3 -d 4 -sx 2 -sy 3 -sz 5"), (Names{"pCube1", "polyCube1"}));
    const std::pair<const char*, double> values[] = {{"width", 2},  {"h", 3}, {"depth", 4}, {"subdivisionsWidth", 2},
                                                     {"sh", 3},     {"subdivisionsDepth", 5}};
    for (const auto& [attribute, value] : values)
        EXPECT_EQ(melValue(std::string("getAttr polyCube1.") + attribute).asFloat(), value) << attribute;
    EXPECT_EQ(names("listConnections -p 1 -c 1 pCubeShape1"), (Names{"pCubeShape1.inMesh", "polyCube1.output"}));
    EXPECT_EQ(names("polyCube -n box"), (Names{"box", "polyCube2"}));
    EXPECT_EQ(names("polyCube -ch 0"), Names{"pCube2"});
    EXPECT_EQ(names("listConnections pCubeShape2"), Names{});
    EXPECT_EQ(names("ls -type polyCube"), (Names{"polyCube1", "polyCube2"}));
}

TEST_F(CubeHistory, TheHistoryGoesWithItsCubeAndComesBackWithIt)
{
    melValue("polyCube -n box; polyCube -n keep");
    melValue("delete box");
    EXPECT_EQ(names("ls -type polyCube"), Names{"polyCube2"});
    melValue("undo");
    EXPECT_EQ(names("listConnections -s 1 -d 0 boxShape"), Names{"polyCube1"});
    melValue("undo"); // the second polyCube
    EXPECT_EQ(names("ls -type polyCube"), Names{"polyCube1"});
    melValue("redo");
    EXPECT_EQ(names("listConnections -s 1 -d 0 keepShape"), Names{"polyCube2"});
}

TEST_F(CubeHistory, ScenesSaveTheHistoryLink)
{
    const filestest::fs::path saved = folder / "cube.ma";
    melValue("polyCube -w 3 -n box; file -rename " + filestest::melPath(saved) + "; file -save");
    const std::string text = filestest::readFile(saved);
    for (const char* line : {"createNode polyCube -n \"polyCube1\";\n", "\tsetAttr \".w\" 3;\n",
                             "connectAttr \"polyCube1.out\" \"boxShape.i\";\n"})
        EXPECT_TRUE(contains(text, line)) << line << "\n" << text;
    melValue("file -f -o " + filestest::melPath(saved));
    EXPECT_EQ(names("listConnections -s 1 -d 0 boxShape"), Names{"polyCube1"});
    EXPECT_EQ(melValue("getAttr polyCube1.w").asFloat(), 3);
}

// A vertex's object-space place.
std::array<double, 3> at(const std::string& vertex)
{
    auto p = melValue("xform -q -os -t " + vertex).asFloatArray();
    return {p.at(0), p.at(1), p.at(2)};
}

// Edits of the sizes rebuild the cube at once; what was moved by hand keeps its
// offset, and undo takes the rebuild back. A 2 x 4 x 6 cube: v1 is (+,-,+), v3 (+,+,+).
TEST_F(CubeHistory, EditingTheSizesRebuildsTheCubeKeepingHandMoves)
{
    melValue("polyCube -w 2 -h 4 -d 6");
    struct Step {
        const char* edit;
        std::array<double, 3> v1, v3;
    } steps[] = {
        {"setAttr polyCube1.width 4", {2, -2, 3}, {2, 2, 3}},
        {"move -r -os 0 1 0 pCube1.vtx[3]", {2, -2, 3}, {2, 3, 3}},
        // Height 8: v3 at y 4, and the hand's 1 above it.
        {"setAttr polyCube1.h 8", {2, -4, 3}, {2, 5, 3}},
        {"setAttr polyCube1.depth 2", {2, -4, 1}, {2, 5, 1}},
        {"undo", {2, -4, 3}, {2, 5, 3}},
        {"undo", {2, -2, 3}, {2, 3, 3}},
        {"redo", {2, -4, 3}, {2, 5, 3}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.edit);
        melValue(step.edit);
        for (auto [vertex, expected] : {std::pair{"pCube1.vtx[1]", step.v1}, std::pair{"pCube1.vtx[3]", step.v3}})
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(at(vertex)[k], expected[k], 1e-12) << vertex << " " << k;
    }
}

// New subdivisions renumber the points: a mesh without hand moves is rebuilt with
// them ((3 x 2 x 2) - (1 x 0 x 0) = 12 points for 2 x 1 x 1), one with them keeps
// its own and says so, while sizes still follow; fed to nothing, nothing is rebuilt.
TEST_F(CubeHistory, NewSubdivisionsRebuildOnlyAMeshWithoutHandMoves)
{
    melValue("polyCube -w 4");
    melValue("setAttr polyCube1.sw 2");
    EXPECT_EQ(melValue("polyEvaluate -v pCube1").asInt(), 12);
    EXPECT_NEAR(at("pCube1.vtx[1]")[0], 0, 1e-12) << "the middle of the front bottom row";
    melValue("undo");
    EXPECT_EQ(melValue("polyEvaluate -v pCube1").asInt(), 8);

    melValue("move -r -os 0 0 5 pCube1.vtx[0]");
    auto r = runMel("setAttr polyCube1.sw 3");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_TRUE(contains(r.err, "// Warning: polyCube1: pCubeShape1 keeps its 1 x 1 x 1 subdivisions, not 3 x 1 x 1: "
                                "it has points moved by hand")) << r.err;
    EXPECT_EQ(melValue("polyEvaluate -v pCube1").asInt(), 8);
    melValue("setAttr polyCube1.w 6");
    EXPECT_NEAR(at("pCube1.vtx[1]")[0], 3, 1e-12);
    EXPECT_NEAR(at("pCube1.vtx[0]")[0], -3, 1e-12);
    EXPECT_NEAR(at("pCube1.vtx[0]")[2], 5.5, 1e-12) << "0.5 and the hand's 5";

    melValue("disconnectAttr polyCube1.output pCubeShape1.inMesh; setAttr polyCube1.w 10");
    EXPECT_NEAR(at("pCube1.vtx[1]")[0], 3, 1e-12);
}

// A reopened scene rebuilds from where its file left the cube: the moved point
// keeps its offset.
TEST_F(CubeHistory, AReopenedCubeRebuildsKeepingHandMoves)
{
    const filestest::fs::path saved = folder / "moved.ma";
    melValue("polyCube -w 2; move -r -os 0 1 0 pCube1.vtx[3]");
    melValue("file -rename " + filestest::melPath(saved) + "; file -save; file -f -o " + filestest::melPath(saved));
    melValue("setAttr polyCube1.w 8");
    const std::array<double, 3> moved{4, 1.5, 0.5}, untouched{4, -0.5, 0.5};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(at("pCube1.vtx[3]")[k], moved[k], 1e-12);
        EXPECT_NEAR(at("pCube1.vtx[1]")[k], untouched[k], 1e-12);
    }
}

} // namespace
