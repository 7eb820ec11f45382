// Geometry in the real host's data forms: curves and surfaces as ".cc" data,
// meshes as vertices, edges and faces made of edges. The fixtures are small
// shapes written by hand; the expected points and faces are worked out from them.
#include "scene/files/SceneFile.h"
#include "scene/geometry/ShapeNodes.h"
#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::runMel;
using graphtest::contains;
using namespace dvhost::scene;

// Finds a node by name and returns it as the shape type asked for. A missing node is recorded as a
// failure and then also throws, since the cast of a null pointer gives null and there is no object
// to return a reference to. The reference is to the scene's own node, so fetch it again after
// opening another file.
template <class Shape>
Shape& shape(const char* name)
{
    Node* node = Scene::instance().find(name);
    EXPECT_NE(node, nullptr) << name;
    auto* typed = dynamic_cast<Shape*>(node);
    if (!typed) throw std::runtime_error(std::string(name) + " is not of the shape type asked for");
    return *typed;
}

// Flattens points to x, y, z in order, so that a whole shape compares with one list of numbers.
// The w of each point is left out.
std::vector<double> coordinates(const std::vector<MPoint>& points)
{
    std::vector<double> out;
    for (const MPoint& p : points) out.insert(out.end(), {p.x, p.y, p.z});
    return out;
}

const char* const kScene =
    "requires maya \"2024\";\n"
    "currentUnit -l centimeter -a degree -t film;\n"
    "createNode transform -n \"c\";\n"
    "createNode nurbsCurve -n \"cShape\" -p \"c\";\n"
    "\tsetAttr -k off \".v\";\n"
    "\tsetAttr \".cc\" -type \"nurbsCurve\" \n"
    "\t\t3 1 0 no 3\n"
    "\t\t6 0 0 0 1 1 1\n"
    "\t\t4\n"
    "\t\t0 0 0\n"
    "\t\t1 0 0\n"
    "\t\t2 1 0\n"
    "\t\t3 1 -1\n"
    "\t\t;\n"
    "createNode transform -n \"loop\";\n"
    "createNode nurbsCurve -n \"loopShape\" -p \"loop\";\n"
    "\tsetAttr \".cc\" -type \"nurbsCurve\" 3 3 2 no 2 8 -2 -1 0 1 2 3 4 5 6 0 1 1 0 0 -1 -1 0 0 1 1 0;\n"
    "createNode transform -n \"s\";\n"
    "createNode nurbsSurface -n \"sShape\" -p \"s\";\n"
    "\tsetAttr \".cc\" -type \"nurbsSurface\" \n"
    "\t\t1 1 0 0 no \n"
    "\t\t2 0 1\n"
    "\t\t3 0 1 2\n"
    "\t\t\n"
    "\t\t6\n"
    "\t\t0 0 0\n"
    "\t\t0 0 1\n"
    "\t\t0 0 2\n"
    "\t\t1 0 0\n"
    "\t\t1 1 1\n"
    "\t\t1 0 2\n"
    "\t\t;\n"
    "createNode transform -n \"m\";\n"
    "createNode mesh -n \"mShape\" -p \"m\";\n"
    "\tsetAttr -s 5 \".vt[0:4]\" 0 0 0 1 0 0 1 1 0 0 1 0 2 0 0;\n"
    "\tsetAttr \".pt[1]\" -type \"float3\" 0 0 0.5;\n"
    "\tsetAttr -s 6 \".ed[0:5]\" 0 1 0 1 2 0 2 3 0 3 0 0 1 4 0 4 2 1;\n"
    "\tsetAttr -s 2 -ch 7 \".fc[0:1]\" -type \"polyFaces\" \n"
    "\t\tf 4 0 1 2 3\n"
    "\t\tmu 0 4 0 1 2 3\n"
    "\t\tf 3 4 5 -2;\n"
    "select -ne :m;\n"
    "\tsetAttr \".tx\" 5;\n";

// Opens hand-written scene text through the file command and looks at the result from two sides:
// the geometry stored in the shape nodes, and the warnings on the error stream. The round trip
// saves what was read, compares the text, opens it again and saves once more. The other tests
// cover units and malformed data, where a shape must keep the values it had.
class FilesGeometry : public FilesTest {
protected:
    // Writes the text to geo.ma, opens it and returns the error stream, which holds the warnings.
    // A failed open is recorded but does not stop the test. The file name is fixed because the
    // expected warnings contain it, and the force flag lets one test open several texts in a row.
    std::string open(const std::string& text)
    {
        fs::path file = folder / "geo.ma";
        writeFile(file, text);
        auto r = runMel("file -f -o " + melPath(file));
        EXPECT_TRUE(r.ok) << r.err;
        return r.err;
    }
};

TEST_F(FilesGeometry, TheRealHostsDataFormsAreRead)
{
    std::string err = open(kScene);
    const CurveGeometry& curve = shape<CurveShape>("cShape").geometry;
    EXPECT_EQ(curve.degree, 3);
    EXPECT_EQ(coordinates(curve.cvs), (std::vector<double>{0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 1, -1}));
    // A periodic planar curve: six CVs (the first three repeat at the end), z = 0.
    const CurveGeometry& loop = shape<CurveShape>("loopShape").geometry;
    // The third number of the loop's data, 2, is the form. The fifth, also 2, is the dimension:
    // each CV lists x and y, and z is filled in as 0.
    EXPECT_EQ(loop.form, NurbsForm::Periodic);
    EXPECT_EQ(coordinates(loop.cvs), (std::vector<double>{0, 1, 0, 1, 0, 0, 0, -1, 0, -1, 0, 0, 0, 1, 0, 1, 0, 0}));
    // Knot counts 2 and 3 at degree 1: 2 CVs in u, 3 in v, listed v fastest.
    const SurfaceGeometry& surface = shape<SurfaceShape>("sShape").geometry;
    EXPECT_EQ(surface.cvsInU, 2);
    EXPECT_EQ(surface.cvsInV, 3);
    // The index is u times cvsInV plus v, so 1 * 3 + 1 = 4, the point 1 1 1.
    EXPECT_EQ(surface.cvs[1 * 3 + 1].y, 1.0) << "cv[1][1] is the fifth listed";
    // Face 0 walks edges 0..3 forwards: 0 1 2 3. Face 1 walks edge 4 (1 to 4), edge 5
    // (4 to 2) and edge 1 backwards (2 to 1): it starts at 1, 4 and 2.
    const MeshGeometry& mesh = shape<MeshShape>("mShape").geometry;
    // An edge walked backwards is written as minus its index minus 1, so -2 is edge 1; a plain
    // minus sign could not mark edge 0. Each edge of a face gives the vertex it starts from, which
    // is why the face has as many vertices as edges.
    EXPECT_EQ(mesh.faceCounts, (std::vector<int>{4, 3}));
    EXPECT_EQ(mesh.faceVertices, (std::vector<int>{0, 1, 2, 3, 1, 4, 2}));
    EXPECT_EQ(coordinates(mesh.vertices), (std::vector<double>{0, 0, 0, 1, 0, 0.5, 1, 1, 0, 0, 1, 0, 2, 0, 0}))
        << "the offset of vertex 1 is added to it";
    EXPECT_EQ(dvtest::melValue("getAttr m.tx").asFloat(), 5.0);
    EXPECT_TRUE(contains(err, "// Warning: geo.ma:38: \"mShape.fc[0:1]\": texture coordinates and colours of faces are not kept //"))
        << err;
    for (int line = 1; line <= 37; ++line) EXPECT_FALSE(contains(err, "geo.ma:" + std::to_string(line) + ":")) << line << "\n" << err;
}

TEST_F(FilesGeometry, WhatIsReadIsWrittenInTheSameFormsAndReadsBackTheSame)
{
    open(kScene);
    fs::path saved = folder / "saved.ma", again = folder / "again.ma";
    dvhost::scene::files::saveScene(saved.string());
    std::string text = readFile(saved);
    // What is written is not copied from the input. The flat loop comes back with dimension 3 in
    // place of 2, and the offset of vertex 1 is part of its position, 1 0 0.5. The third number of
    // an edge is not kept, so edge 5 goes in as 4 2 1 and comes out as 4 2 0. The mu line is gone.
    for (const char* expected :
         {"\tsetAttr \".cc\" -type \"nurbsCurve\"\n\t\t3 1 0 no 3\n\t\t6 0 0 0 1 1 1\n\t\t4\n\t\t0 0 0\n\t\t1 0 0\n\t\t2 1 0\n\t\t3 1 -1\n\t\t;\n",
          "\t\t3 3 2 no 3\n\t\t8 -2 -1 0 1 2 3 4 5\n\t\t6\n",
          "\tsetAttr \".cc\" -type \"nurbsSurface\"\n\t\t1 1 0 0 no\n\t\t2 0 1\n\t\t3 0 1 2\n\t\t6\n",
          "\tsetAttr -s 5 \".vt[0:4]\" 0 0 0 1 0 0.5 1 1 0 0 1 0 2 0 0;\n",
          "\tsetAttr -s 6 \".ed[0:5]\" 0 1 0 1 2 0 2 3 0 3 0 0 1 4 0 4 2 0;\n",
          "\tsetAttr -s 2 \".fc[0:1]\" -type \"polyFaces\"\n\t\tf 4 0 1 2 3\n\t\tf 3 4 5 -2;\n"})
        EXPECT_TRUE(contains(text, expected)) << expected << "\n" << text;
    // The points are already in the .cc, .vt and .fc data; writing them as plain attributes as
    // well would store them a second time.
    EXPECT_FALSE(contains(text, "\".cv[")) << "points are not written twice";
    EXPECT_FALSE(contains(text, "\".fv[")) << text;
    auto before = sceneLines();
    auto r = runMel("file -f -o " + melPath(saved));
    ASSERT_TRUE(r.ok) << r.err;
    // The first open warned about the mu entry. The saved file no longer has one, so it must open
    // without any warning.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(sceneLines(), before);
    dvhost::scene::files::saveScene(again.string());
    std::string second = readFile(again);
    // The saved text contains its own file name, which is the one difference allowed between the
    // two files. Each call replaces the first again.ma still left, so two calls handle two places.
    // Both names have 8 characters, and if a name were not found, replace would throw and fail the
    // test.
    second.replace(second.find("again.ma"), 8, "saved.ma");
    second.replace(second.find("again.ma"), 8, "saved.ma");
    EXPECT_EQ(second, text);
}

// Covers both ways points arrive, the .cc block of a curve and the .vt list of a mesh. Stored
// lengths are in centimetres, so 10 20 30 in millimetres reads as 1 2 3, and -5 as -0.5.
TEST_F(FilesGeometry, LengthsFollowTheFilesUnit)
{
    open("currentUnit -l millimeter;\n"
         "createNode transform -n \"c\";\n"
         "createNode nurbsCurve -n \"cShape\" -p \"c\";\n"
         "\tsetAttr \".cc\" -type \"nurbsCurve\" 1 1 0 no 3 2 0 1 2 0 0 0 10 20 30;\n"
         "createNode transform -n \"m\";\n"
         "createNode mesh -n \"mShape\" -p \"m\";\n"
         "\tsetAttr -s 1 \".vt[0]\" 10 0 -5;\n");
    EXPECT_EQ(coordinates(shape<CurveShape>("cShape").geometry.cvs), (std::vector<double>{0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(coordinates(shape<MeshShape>("mShape").geometry.vertices), (std::vector<double>{1, 0, -0.5}));
}

TEST_F(FilesGeometry, MalformedDataIsAWarningWithItsLineAndLeavesTheShapeAsItWas)
{
    struct Case {
        const char* data;
        const char* warning;
    };
    // In order: 3 CVs where 1 span + degree 3 needs 4; 5 knots where 4 CVs + 3 - 1 needs 6; a
    // count of 4 CVs followed by just 3 points; a rational flag that is neither yes nor no; and a
    // complete curve with one number, the 7, left over.
    const Case cases[] = {
        {"\tsetAttr \".cc\" -type \"nurbsCurve\" 3 1 0 no 3 6 0 0 0 1 1 1 3 0 0 0 1 0 0 2 0 0;",
         "\"cShape.cc\": 3 CVs do not fit 1 spans of degree 3"},
        {"\tsetAttr \".cc\" -type \"nurbsCurve\" 3 1 0 no 3 5 0 0 0 1 1 4 0 0 0 1 0 0 2 0 0 3 0 0;",
         "\"cShape.cc\": 5 knots do not fit the CVs and degree (6 needed)"},
        {"\tsetAttr \".cc\" -type \"nurbsCurve\" 3 1 0 no 3 6 0 0 0 1 1 1 4 0 0 0 1 0 0 2 0 0;",
         "\"cShape.cc\": the data ends before its CV"},
        {"\tsetAttr \".cc\" -type \"nurbsCurve\" 3 1 0 maybe 3;", "\"cShape.cc\": \"maybe\" is not yes or no (rational flag)"},
        {"\tsetAttr \".cc\" -type \"nurbsCurve\" 1 1 0 no 3 2 0 1 2 0 0 0 1 1 1 7;", "\"cShape.cc\": 1 values more than the data holds"},
    };
    for (const Case& c : cases) {
        // The text is built afresh for every case, so no case starts from a shape that an earlier
        // one has touched.
        std::string err = open(std::string("createNode transform -n \"c\";\n"
                                           "createNode nurbsCurve -n \"cShape\" -p \"c\";\n"
                                           "\tsetAttr \".cc\" -type \"nurbsCurve\" 1 1 0 no 3 2 0 1 2 5 5 5 6 6 6;\n") +
                               c.data + "\n");
        EXPECT_TRUE(contains(err, std::string("// Warning: geo.ma:4: ") + c.warning)) << c.data << "\n" << err;
        EXPECT_EQ(coordinates(shape<CurveShape>("cShape").geometry.cvs), (std::vector<double>{5, 5, 5, 6, 6, 6})) << c.data;
    }
    std::string err = open("createNode transform -n \"m\";\n"
                           "createNode mesh -n \"mShape\" -p \"m\";\n"
                           "\tsetAttr -s 3 \".vt[0:2]\" 0 0 0 1 0 0 0 1 0;\n"
                           "\tsetAttr -s 2 \".ed[0:1]\" 0 1 0 1 2 0;\n"
                           "\tsetAttr -s 1 \".fc[0]\" -type \"polyFaces\" f 3 0 1 2;\n");
    EXPECT_TRUE(contains(err, "// Warning: geo.ma:3: mesh \"mShape\": face 0 names edge 2, which the file does not give")) << err;
    EXPECT_EQ(shape<MeshShape>("mShape").geometry.vertices.size(), 3u) << "the vertices are kept";
    // Faces are dropped as a whole, so no face is left that refers to an edge the mesh lacks.
    EXPECT_TRUE(shape<MeshShape>("mShape").geometry.faceCounts.empty());
}

} // namespace
