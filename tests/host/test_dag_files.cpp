// Scene files keep every built-in DAG type: a scene saved, replaced by a new one
// and opened again has the same hierarchy, transform values, geometry, cameras,
// manip connections and selection, and saves to the same text.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <maya/MFnDependencyNode.h>
#include <maya/MFnTransform.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MItGeometry.h>
#include <maya/MQuaternion.h>

#include "dag_test_support.h"

namespace {

using namespace dagtest;
namespace fs = std::filesystem;

// Holds plain strings and numbers, no node handles or paths, so it can still be compared after
// file -new has thrown away the scene it was taken from.
struct Snapshot {
    std::vector<std::string> nodes;     // full path names, sorted (files write parents before children)
    std::vector<double> transformValues; // t, r, s, sh, pivots of every transform
    std::vector<double> points;          // object-space points of every geometry shape
    std::vector<std::string> selection;
};

// Walks the DAG twice over for each node: once as a transform and once as geometry, each attempt
// skipped by its own status. A node that is neither adds only its name.
Snapshot snapshot()
{
    Snapshot s;
    std::vector<std::string> dag = melOk("ls -dag -l").asStringArray();
    // The value vectors carry no names, so the walk order must not depend on creation or file
    // order: sorted paths put the same node's numbers at the same index in both snapshots.
    std::sort(dag.begin(), dag.end());
    s.nodes = melOk("ls -l").asStringArray();
    std::sort(s.nodes.begin(), s.nodes.end());
    for (const std::string& name : dag) {
        MDagPath path = pathOf(name);
        MStatus isTransform;
        MFnTransform fn(path, &isTransform);
        if (isTransform) {
            const MTransformationMatrix x = fn.transformation();
            const MMatrix m = x.asMatrix();
            // The composed matrix covers translate, rotate, scale and shear together in 16
            // numbers; with the four below, each transform adds 20.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) s.transformValues.push_back(m.matrix[r][c]);
            const MPoint rp = fn.rotatePivot(MSpace::kTransform);
            // Pivot and rotation order go in separately, because different settings of them can
            // give the same matrix.
            s.transformValues.insert(s.transformValues.end(), {rp.x, rp.y, rp.z, double(fn.rotationOrder())});
        }
        MStatus isGeometry;
        // The status is tested before isDone, so an iterator that could not attach is never
        // walked.
        for (MItGeometry it(path, &isGeometry); isGeometry && !it.isDone(); it.next()) {
            const MPoint p = it.position(MSpace::kObject);
            s.points.insert(s.points.end(), {p.x, p.y, p.z});
        }
    }
    // Left unsorted: the order of the selection has to survive too.
    s.selection = melOk("ls -sl").asStringArray();
    return s;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DagFilesTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        m_dir = fs::temp_directory_path() / ("dag_files_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failed removal instead of throwing, so the base
        // TearDown still runs.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
        DagTest::TearDown();
    }
    std::string file(const char* name) const { return (m_dir / name).string(); }
    void save(const std::string& path) { melOk("file -rename \"" + path + "\"; file -save -type \"mayaAscii\";"); }
    // The forced new scene comes first, so whatever a test finds afterwards was read from the
    // file.
    void reopen(const std::string& path) { melOk("file -new -f; file -open -f \"" + path + "\";"); }

private:
    fs::path m_dir;
};

TEST_F(DagFilesTest, EveryBuiltInDagTypeRoundTrips)
{
    // Single points are moved after each shape is made, so rebuilding a shape from its creation
    // settings alone would not pass. persp is edited as well, which makes a default camera carry
    // values the file must keep.
    melOk("createNode transform -n grp; xform -t 1 2 3 -ro 10 20 30 -s 2 1 0.5 grp;"
          "setAttr grp.shear 0.25 0 0; setAttr grp.rotateOrder 3; xform -rp 1 1 0 grp;"
          "curve -d 2 -p 0 0 0 -p 1 2 0 -p 3 0 1 -n crv; parent crv grp;"
          "nurbsPlane -u 2 -v 1 -d 2 -n srf; move -r 0 1 0 srf.cv[1][2];"
          "polyCube -sx 2 -n box; move -r 1 0 0 box.vtx[3];"
          "lattice -dv 2 3 2 -n lat; move -r 0 0 1 lat.pt[1][2][1];"
          "createNode camera -n extraCamShape -p grp; setAttr extraCamShape.focalLength 85;"
          "createNode manip3D -n man; connectAttr box.worldMatrix man.target; setAttr man.localTranslate 1 2 3;"
          "move 5 6 7 persp; setAttr perspShape.focalLength 50;"
          "select box crv.cv[1] lat.pt[0][*][1];");
    const Snapshot before = snapshot();
    const std::string path = file("all_types.ma");
    save(path);
    reopen(path);
    const Snapshot after = snapshot();
    EXPECT_EQ(after.nodes, before.nodes); // the default cameras are not made twice
    EXPECT_EQ(after.selection, before.selection);
    // Sizes are asserted first because the loop indexes both vectors by the length of one.
    ASSERT_EQ(after.points.size(), before.points.size());
    for (size_t i = 0; i < before.points.size(); ++i) EXPECT_DOUBLE_EQ(after.points[i], before.points[i]) << i;
    ASSERT_EQ(after.transformValues.size(), before.transformValues.size());
    for (size_t i = 0; i < before.transformValues.size(); ++i)
        EXPECT_NEAR(after.transformValues[i], before.transformValues[i], 1e-12) << i;

    // The snapshot holds no such attributes, so a lost camera or shape setting would show only
    // here.
    EXPECT_EQ(melOk("getAttr extraCamShape.focalLength").asFloat(), 85);
    EXPECT_EQ(melOk("getAttr crvShape.degree").asInt(), 2);
    // 2 spans plus degree 2 give 4 CVs in u.
    EXPECT_EQ(melOk("getAttr srfShape.cvsInU").asInt(), 4);
    EXPECT_EQ(melOk("getAttr latShape.tDivisions").asInt(), 3);
    // Two divisions along x split four sides in two and leave the two end faces whole: 4 * 2 + 2 =
    // 10.
    EXPECT_EQ(melOk("getAttr -s boxShape.faceCounts").asInt(), 10);
    MStatus status;
    // Checks the connection, which the snapshot does not record: man is reached only if box still
    // feeds it.
    MItDependencyGraph it(pathOf("box").node(), MFn::kManip3D, MItDependencyGraph::kDownstream,
                          MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(MFnDependencyNode(it.thisNode()).name(), "man");

    // Saving what was opened gives the same file.
    const std::string again = file("again.ma");
    save(again);
    std::string first = readText(path), second = readText(again);
    // Each text may contain its own file name, the one difference expected. The name must not be
    // empty, since find would then match at 0 forever.
    auto dropName = [](std::string& text, const std::string& name) {
        for (size_t at; (at = text.find(name)) != std::string::npos;) text.erase(at, name.size());
    };
    dropName(first, "all_types.ma");
    dropName(second, "again.ma");
    EXPECT_EQ(first, second);
}

// A parent whose children left gaps (deleted at the head, the middle and the end,
// one parented away and back by undo) is written with its children in order, and
// reopens so.
TEST_F(DagFilesTest, ChildrenAreWrittenInTheirOrderAfterDeletionsAndUndo)
{
    // The first undo takes back only the move of c8, so c7 stays in the world; the second brings
    // c2 back to its old place between c1 and c3.
    melOk("createNode transform -n g; for ($i = 0; $i < 12; $i++) createNode transform -p g -n (\"c\" + $i);"
          "delete c0; delete c5 c11; parent -w c7; parent -w c8; undo; delete c2; undo;");
    const std::vector<std::string> order = {"c1", "c2", "c3", "c4", "c6", "c8", "c9", "c10"};
    // Checked before saving, so a wrong order in memory is not mistaken for a fault of the file.
    ASSERT_EQ(melOk("listRelatives -c g").asStringArray(), order);
    const std::string path = file("children.ma");
    save(path);
    reopen(path);
    EXPECT_EQ(melOk("listRelatives -c g").asStringArray(), order);
}

TEST_F(DagFilesTest, OpenedSceneLooksThroughPersp)
{
    melOk("lookThru top; polyPlane -n floor");
    const std::string path = file("view.ma");
    save(path);
    reopen(path);
    // The view was on top when saved; opening does not bring that back.
    EXPECT_EQ(melOk("lookThru -q").asString(), "persp");
    // A default plane has 10 by 10 faces, so 11 * 11 = 121 vertices.
    EXPECT_EQ(MItGeometry(pathOf("floorShape")).count(), 121u);
}

} // namespace
