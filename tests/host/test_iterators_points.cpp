// The point iterators on whole shapes and on components: counts, indices, walk
// order (rows of surfaces), positions in object and world space, edits, and which
// shapes each one attaches to.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>

#include <maya/MItCurveCV.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MItGeometry.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSurfaceCV.h>
#include <maya/MSelectionList.h>

#include "dag_test_support.h"
#include "scene/graph/Graph.h"
#include "scene/geometry/ShapeNodes.h"

namespace {

using namespace dagtest;

struct Item {
    MDagPath path;
    MObject component;
};

// The path and component a name selects ("crv.cv[1:3]"), as a selection gives them.
Item itemOf(const std::string& name)
{
    MSelectionList list;
    EXPECT_TRUE(list.add(MString(name))) << name;
    Item item;
    EXPECT_TRUE(list.getDagPath(0, item.path, item.component)) << name;
    return item;
}

template <class It>
std::vector<int> indices(It& it)
{
    std::vector<int> out;
    for (it.reset(); !it.isDone(); it.next()) out.push_back(it.index());
    return out;
}

class PointIteratorsTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        melOk("curve -d 3 -p 0 0 0 -p 1 0 0 -p 2 0 0 -p 3 0 0 -p 4 0 0 -n crv;"
              "nurbsPlane -d 1 -u 1 -v 2 -n srf;"
              "polyCube -n box;"
              "lattice -dv 2 3 2 -n lat;");
    }
};

TEST_F(PointIteratorsTest, CountsAndIndicesOnWholeShapesAndComponents)
{
    struct Case {
        const char* name;
        unsigned count;
        std::vector<int> indices;
    };
    const Case curves[] = {{"crv", 5, {0, 1, 2, 3, 4}}, {"crvShape", 5, {0, 1, 2, 3, 4}}, {"crv.cv[1:3]", 3, {1, 2, 3}},
                           {"crv.cv[4]", 1, {4}}};
    for (const Case& c : curves) {
        SCOPED_TRACE(c.name);
        Item item = itemOf(c.name);
        MStatus status;
        MItCurveCV it(item.path, item.component, &status);
        ASSERT_TRUE(status);
        EXPECT_EQ(it.count(), c.count);
        EXPECT_EQ(indices(it), c.indices);
    }
    const Case meshes[] = {{"box", 8, {0, 1, 2, 3, 4, 5, 6, 7}}, {"box.vtx[2:4]", 3, {2, 3, 4}}, {"box.vtx[7]", 1, {7}}};
    for (const Case& c : meshes) {
        SCOPED_TRACE(c.name);
        Item item = itemOf(c.name);
        MStatus status;
        MItMeshVertex it(item.path, item.component, &status);
        ASSERT_TRUE(status);
        EXPECT_EQ(it.count(), c.count);
        EXPECT_EQ(indices(it), c.indices);
    }
    // Lattice points: index (s * 3 + t) * 2 + u.
    const Case lattices[] = {{"lat", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                             {"lat.pt[1][2][0:1]", 2, {10, 11}},
                             {"lat.pt[*][0][1]", 2, {1, 7}}};
    for (const Case& c : lattices) {
        SCOPED_TRACE(c.name);
        Item item = itemOf(c.name);
        MStatus status;
        MItGeometry it(item.path, item.component, &status);
        ASSERT_TRUE(status);
        EXPECT_EQ(it.count(), c.count);
        EXPECT_EQ(indices(it), c.indices);
    }
}

// Walks row by row as the plug-in does; each row as its (u, v) pairs.
std::vector<std::vector<std::pair<int, int>>> rows(MItSurfaceCV& it)
{
    std::vector<std::vector<std::pair<int, int>>> out;
    for (it.reset(); !it.isDone(); it.nextRow()) {
        out.emplace_back();
        for (; !it.isRowDone(); it.next()) {
            int u = -1, v = -1;
            EXPECT_TRUE(it.getIndex(u, v));
            EXPECT_EQ(it.index(), u * 3 + v); // the surface has 3 CVs in v
            out.back().emplace_back(u, v);
        }
    }
    return out;
}

TEST_F(PointIteratorsTest, SurfaceRowsInUHoldOneVIndexEach)
{
    using Rows = std::vector<std::vector<std::pair<int, int>>>;
    struct Case {
        const char* name;
        bool rowsInU;
        Rows expected;
    };
    // srf: degree 1, 1 x 2 patches: 2 CVs in u, 3 in v.
    const Case cases[] = {
        {"srf", true, {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}}},
        {"srf", false, {{{0, 0}, {0, 1}, {0, 2}}, {{1, 0}, {1, 1}, {1, 2}}}},
        {"srf.cv[*][1]", true, {{{0, 1}, {1, 1}}}},
        {"srf.cv[0:1][1:2]", true, {{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}}},
        {"srf.cv[1][0:2]", true, {{{1, 0}}, {{1, 1}}, {{1, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.rowsInU ? " rows in u" : " rows in v"));
        Item item = itemOf(c.name);
        MStatus status;
        MItSurfaceCV it(item.path, item.component, c.rowsInU, &status);
        ASSERT_TRUE(status);
        EXPECT_EQ(rows(it), c.expected);
        size_t total = 0;
        for (const auto& row : c.expected) total += row.size();
        EXPECT_EQ(it.count(), total);
        // A plain walk visits the same CVs in the same order.
        std::vector<std::pair<int, int>> flat;
        for (it.reset(); !it.isDone(); it.next()) {
            int u, v;
            it.getIndex(u, v);
            flat.emplace_back(u, v);
        }
        std::vector<std::pair<int, int>> expectedFlat;
        for (const auto& row : c.expected) expectedFlat.insert(expectedFlat.end(), row.begin(), row.end());
        EXPECT_EQ(flat, expectedFlat);
    }
}

TEST_F(PointIteratorsTest, EachIteratorAttachesOnlyToWhatItServes)
{
    struct Case {
        const char* name;
        bool curve, surface, mesh, geometry;
    };
    const Case cases[] = {
        {"crv", true, false, false, true},   {"srf", false, true, false, true},
        {"box", false, false, true, true},   {"lat", false, false, false, true},
        {"persp", false, false, false, false}, {"perspShape", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Item item = itemOf(c.name);
        MStatus status;
        MItCurveCV curve(item.path, item.component, &status);
        EXPECT_EQ(static_cast<bool>(status), c.curve);
        MItSurfaceCV surface(item.path, item.component, true, &status);
        EXPECT_EQ(static_cast<bool>(status), c.surface);
        MItMeshVertex mesh(item.path, item.component, &status);
        EXPECT_EQ(static_cast<bool>(status), c.mesh);
        MItGeometry geometry(item.path, item.component, &status);
        EXPECT_EQ(static_cast<bool>(status), c.geometry);
        if (!c.curve) {
            EXPECT_TRUE(curve.isDone());
        }
    }
    // A component of another shape's kind does not attach, not even to MItGeometry.
    const Item cvs = itemOf("crv.cv[0:1]");
    MStatus status;
    MItGeometry onMesh(pathOf("box"), cvs.component, &status);
    EXPECT_FALSE(status);
    MItMeshVertex meshWithCVs(pathOf("box"), cvs.component, &status);
    EXPECT_FALSE(status);
    MItCurveCV onEmptyPath(MDagPath(), MObject::kNullObj, &status);
    EXPECT_FALSE(status);
}

TEST_F(PointIteratorsTest, PositionsInObjectAndWorldSpace)
{
    melOk("createNode transform -n holder; parent -r crv holder; xform -t 0 0 5 -ro 0 0 90 -s 2 2 2 holder;");
    MItCurveCV it(pathOf("crv"));
    ASSERT_FALSE(it.isDone());
    it.next(); // CV 1 at (1, 0, 0)
    expectNear(it.position(MSpace::kObject), MPoint(1, 0, 0));
    // Scaled by 2, turned +90 about z, moved by (0, 0, 5).
    expectNear(it.position(MSpace::kWorld), MPoint(0, 2, 5));

    ASSERT_TRUE(it.translateBy(MVector(1, 0, 0), MSpace::kWorld));
    expectNear(it.position(MSpace::kWorld), MPoint(1, 2, 5));
    expectNear(it.position(MSpace::kObject), MPoint(1, -0.5, 0));
    ASSERT_TRUE(it.translateBy(MVector(0, 0, 1), MSpace::kObject));
    expectNear(it.position(MSpace::kObject), MPoint(1, -0.5, 1));

    ASSERT_TRUE(it.setPosition(MPoint(-3, 4, 9), MSpace::kWorld));
    expectNear(it.position(MSpace::kWorld), MPoint(-3, 4, 9));
    ASSERT_TRUE(it.setPosition(MPoint(2, 4, 6, 2), MSpace::kObject)); // taken as its cartesian form
    expectNear(it.position(MSpace::kObject), MPoint(1, 2, 3));
}

// A walk keeps the last move it took into object space for the calls after it:
// each step says which call may reuse it and which must not (another space,
// another vector, another shape after reset, a shape deleted or shrunk meanwhile).
TEST_F(PointIteratorsTest, RepeatedMovesReuseOnlyWhatStillHolds)
{
    // Holder: scaled by 2, turned +90 about z. In its object space a world x is -y/2,
    // a world z is z/2 and a move in kObject is itself.
    melOk("createNode transform -n holder; parent -r crv holder; xform -t 0 0 5 -ro 0 0 90 -s 2 2 2 holder;"
          "curve -d 1 -p 0 0 0 -p 1 0 0 -n line; createNode transform -n big; parent -r line big;"
          "xform -s 4 4 4 big;");
    struct Step {
        MVector move;
        MSpace::Space space;
        MPoint expected; // the CV's object-space position after the move
    };
    const Step steps[] = {
        {{1, 0, 0}, MSpace::kWorld, {0, -0.5, 0}},
        {{1, 0, 0}, MSpace::kWorld, {1, -0.5, 0}},
        {{1, 0, 0}, MSpace::kObject, {3, 0, 0}},
        {{0, 0, 2}, MSpace::kWorld, {3, 0, 1}},
        {{0, 0, 2}, MSpace::kWorld, {4, 0, 1}},
    };
    MItCurveCV it(pathOf("crv"));
    for (const Step& step : steps) {
        SCOPED_TRACE(it.index());
        ASSERT_FALSE(it.isDone());
        ASSERT_TRUE(it.translateBy(step.move, step.space));
        expectNear(it.position(MSpace::kObject), step.expected);
        it.next();
    }

    // The same world move on a shape scaled by 4 is a quarter in its object space.
    ASSERT_TRUE(it.reset(pathOf("line")));
    ASSERT_TRUE(it.translateBy(MVector(0, 0, 2), MSpace::kWorld));
    expectNear(it.position(MSpace::kObject), MPoint(0, 0, 0.5));

    it.next();
    melOk("delete line");
    EXPECT_EQ(it.translateBy(MVector(0, 0, 2), MSpace::kWorld), MStatus::kFailure);
    melOk("undo");
    ASSERT_TRUE(it.translateBy(MVector(0, 0, 2), MSpace::kWorld));
    expectNear(it.position(MSpace::kObject), MPoint(1, 0, 0.5));

    MItMeshVertex vertices(pathOf("box"));
    ASSERT_TRUE(vertices.translateBy(MVector(1, 0, 0), MSpace::kObject));
    while (vertices.index() != 7) vertices.next();
    dvhost::scene::asGeometryShape(dvhost::scene::Scene::instance().find("boxShape"))->points().resize(4);
    EXPECT_EQ(vertices.translateBy(MVector(1, 0, 0), MSpace::kObject), MStatus::kFailure);
}

TEST_F(PointIteratorsTest, UpdateDirtiesThePointsAndFailuresChangeNothing)
{
    MItMeshVertex it(pathOf("box"));
    auto* shape = dvhost::scene::asGeometryShape(dvhost::scene::Scene::instance().find("boxShape"));
    ASSERT_NE(shape, nullptr);
    const auto plug = shape->plug(shape->pointsAttribute());
    dvhost::scene::setClean(plug);
    ASSERT_TRUE(it.translateBy(MVector(1, 1, 1), MSpace::kWorld));
    ASSERT_TRUE(it.updateSurface());
    EXPECT_TRUE(dvhost::scene::isDirty(plug));

    const MPoint before = it.position();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(it.translateBy(MVector(nan, 0, 0), MSpace::kWorld), MStatus::kInvalidParameter);
    EXPECT_EQ(it.setPosition(MPoint(0, nan, 0), MSpace::kObject), MStatus::kInvalidParameter);
    EXPECT_EQ(it.translateBy(MVector(1, 0, 0), MSpace::kInvalid), MStatus::kFailure);
    expectNear(it.position(), before);

    while (!it.isDone()) it.next();
    EXPECT_EQ(it.translateBy(MVector(1, 0, 0), MSpace::kObject), MStatus::kFailure);
    MStatus status;
    it.position(MSpace::kObject, &status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(it.next());

    MItMeshVertex again(pathOf("box"));
    melOk("delete box");
    EXPECT_FALSE(again.translateBy(MVector(1, 0, 0), MSpace::kObject));
    again.position(MSpace::kWorld, &status);
    EXPECT_FALSE(status);
}

TEST_F(PointIteratorsTest, GeometryIteratorServesEveryShapeInItsOwnOrder)
{
    MItGeometry curve(pathOf("crvShape"));
    EXPECT_EQ(curve.count(), 5u);
    MItGeometry mesh(itemOf("box.vtx[3:5]").path, itemOf("box.vtx[3:5]").component);
    EXPECT_EQ(indices(mesh), (std::vector<int>{3, 4, 5}));
    MItGeometry lattice(pathOf("lat"));
    // Points spread over the unit cube: s along x, t along y, u along z.
    lattice.next();
    expectNear(lattice.position(MSpace::kObject), MPoint(-0.5, -0.5, 0.5));
}

// The path and the merged component of several names of one shape ("box.vtx[1]",
// "box.vtx[5:6]"), as a selection of them gives it.
Item itemOfAll(std::initializer_list<const char*> names)
{
    MSelectionList list;
    for (const char* name : names) EXPECT_TRUE(list.add(MString(name))) << name;
    EXPECT_EQ(list.length(), 1u);
    Item item;
    EXPECT_TRUE(list.getDagPath(0, item.path, item.component));
    return item;
}

std::vector<MPoint> objectPoints(const char* shape)
{
    std::vector<MPoint> out;
    for (MItGeometry it(pathOf(shape)); !it.isDone(); it.next()) out.push_back(it.position(MSpace::kObject));
    return out;
}

// Under `holder`, scaled by 2, turned +90 degrees about z and moved by (0, 0, 5):
// (x, y, z) goes to (-2y, 2x, 2z + 5) and back.
MPoint holderWorld(const MPoint& p) { return {-2 * p.y, 2 * p.x, 2 * p.z + 5}; }
MPoint holderObject(const MPoint& w) { return {w.y / 2, -w.x / 2, (w.z - 5) / 2}; }

void placeUnderHolder(const char* object)
{
    melOk(std::string("createNode transform -n holder; parent -r ") + object +
          " holder; xform -t 0 0 5 -ro 0 0 90 -s 2 2 2 holder;");
}

TEST_F(PointIteratorsTest, AllPositionsReadAndWriteTheWholeWalkAtOnce)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> select;
        const char* shape;
        std::vector<int> indices; // of the walk, in walk order
    };
    const Case cases[] = {
        {"whole mesh", {"box"}, "boxShape", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"one run of vertices", {"box.vtx[2:4]"}, "boxShape", {2, 3, 4}},
        {"vertices with gaps", {"box.vtx[1]", "box.vtx[5:6]"}, "boxShape", {1, 5, 6}},
        {"run of CVs", {"crv.cv[1:3]"}, "crvShape", {1, 2, 3}},
        {"lattice points", {"lat.pt[*][0][1]"}, "latShape", {1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        melOk("file -f -new; curve -d 3 -p 0 0 0 -p 1 0 0 -p 2 0 0 -p 3 0 0 -p 4 0 0 -n crv; polyCube -n box; lattice -dv 2 3 2 -n lat;");
        const std::string owner(c.shape, std::string(c.shape).size() - 5); // "boxShape": "box"
        placeUnderHolder(owner.c_str());
        const std::vector<MPoint> before = objectPoints(c.shape);
        const Item item = itemOfAll(c.select);
        MStatus status;
        MItGeometry it(item.path, item.component, &status);
        ASSERT_TRUE(status);
        EXPECT_EQ(indices(it), c.indices);
        it.reset();
        it.next(); // where the walk stands does not matter

        MPointArray object, world;
        ASSERT_TRUE(it.allPositions(object, MSpace::kObject));
        ASSERT_TRUE(it.allPositions(world, MSpace::kWorld));
        ASSERT_EQ(object.length(), c.indices.size());
        ASSERT_EQ(world.length(), c.indices.size());
        for (unsigned k = 0; k < world.length(); ++k) {
            expectNear(object[k], before[static_cast<size_t>(c.indices[k])]);
            expectNear(world[k], holderWorld(object[k]));
        }

        // Each walked point goes to its own world place; the others stay.
        MPointArray moved;
        for (unsigned k = 0; k < world.length(); ++k) moved.append(world[k] + MVector(k + 1.0, -1, 0.5));
        ASSERT_TRUE(it.setAllPositions(moved, MSpace::kWorld));
        std::vector<MPoint> expected = before;
        for (unsigned k = 0; k < moved.length(); ++k)
            expected[static_cast<size_t>(c.indices[k])] = holderObject(moved[k]);
        const std::vector<MPoint> after = objectPoints(c.shape);
        ASSERT_EQ(after.size(), expected.size());
        for (size_t i = 0; i < after.size(); ++i) expectNear(after[i], expected[i]);

        // Object space, in place.
        ASSERT_TRUE(it.setAllPositions(object, MSpace::kObject));
        const std::vector<MPoint> back = objectPoints(c.shape);
        for (size_t i = 0; i < back.size(); ++i) expectNear(back[i], before[i]);
    }
}

TEST_F(PointIteratorsTest, SetAllPositionsRefusesWrongInputAndChangesNothing)
{
    placeUnderHolder("box");
    const Item item = itemOf("box.vtx[2:4]");
    MItGeometry it(item.path, item.component);
    auto* shape = dvhost::scene::asGeometryShape(dvhost::scene::Scene::instance().find("boxShape"));
    ASSERT_NE(shape, nullptr);
    const auto plug = shape->plug(shape->pointsAttribute());
    const std::vector<MPoint> before = objectPoints("boxShape");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Case {
        const char* name;
        MPointArray points;
        MSpace::Space space;
        MStatus::MStatusCode expected;
    };
    MPointArray three(3, MPoint(1, 2, 3));
    MPointArray withNan = three, withInf = three, atInfinity = three;
    withNan[1] = MPoint(nan, 0, 0);
    withInf[2] = MPoint(0, 0, inf);
    atInfinity[0] = MPoint(1, 0, 0, 0);
    const Case cases[] = {
        {"too few", MPointArray(2, MPoint(1, 2, 3)), MSpace::kWorld, MStatus::kInvalidParameter},
        {"too many", MPointArray(4, MPoint(1, 2, 3)), MSpace::kObject, MStatus::kInvalidParameter},
        {"none", MPointArray(), MSpace::kWorld, MStatus::kInvalidParameter},
        {"not a number", withNan, MSpace::kWorld, MStatus::kInvalidParameter},
        {"infinite", withInf, MSpace::kObject, MStatus::kInvalidParameter},
        {"w of 0", atInfinity, MSpace::kObject, MStatus::kInvalidParameter},
        {"no space", three, MSpace::kInvalid, MStatus::kFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dvhost::scene::setClean(plug);
        EXPECT_EQ(it.setAllPositions(c.points, c.space), c.expected);
        EXPECT_FALSE(dvhost::scene::isDirty(plug));
        const std::vector<MPoint> after = objectPoints("boxShape");
        for (size_t i = 0; i < after.size(); ++i) expectNear(after[i], before[i]);
    }
    MPointArray kept(1, MPoint(7, 7, 7));
    EXPECT_EQ(it.allPositions(kept, MSpace::kInvalid), MStatus::kFailure);
    ASSERT_EQ(kept.length(), 1u);

    // A flattened holder has no inverse: world points cannot be placed.
    melOk("xform -s 2 0 2 holder;");
    MItGeometry flat(item.path, item.component);
    EXPECT_EQ(flat.setAllPositions(three, MSpace::kWorld), MStatus::kFailure);
    // Written ones tell the shape's dependants.
    dvhost::scene::setClean(plug);
    EXPECT_TRUE(flat.setAllPositions(three, MSpace::kObject));
    EXPECT_TRUE(dvhost::scene::isDirty(plug));

    melOk("delete box;");
    EXPECT_EQ(it.setAllPositions(three, MSpace::kObject), MStatus::kFailure);
    EXPECT_EQ(it.allPositions(kept, MSpace::kObject), MStatus::kFailure);
}

TEST_F(PointIteratorsTest, MeshGetAndSetPointsCoverEveryVertex)
{
    // A mesh made with construction history on, as artists' meshes usually are.
    melOk("polyCube -ch 1 -w 2 -h 4 -d 6 -n hist;");
    placeUnderHolder("hist");
    MFnMesh mesh(pathOf("hist"));
    MPointArray object, world;
    ASSERT_TRUE(mesh.getPoints(object, MSpace::kObject));
    ASSERT_TRUE(mesh.getPoints(world, MSpace::kWorld));
    ASSERT_EQ(object.length(), 8u);
    ASSERT_EQ(world.length(), 8u);
    for (unsigned i = 0; i < 8; ++i) {
        // A 2 x 4 x 6 box about the origin: every corner at (+-1, +-2, +-3).
        EXPECT_DOUBLE_EQ(std::abs(object[i].x), 1.0);
        EXPECT_DOUBLE_EQ(std::abs(object[i].y), 2.0);
        EXPECT_DOUBLE_EQ(std::abs(object[i].z), 3.0);
        expectNear(world[i], holderWorld(object[i]));
    }

    MPointArray lifted;
    for (const MPoint& p : world) lifted.append(p + MVector(0, 0, 10));
    ASSERT_TRUE(mesh.setPoints(lifted, MSpace::kWorld));
    for (unsigned i = 0; i < 8; ++i) {
        MPoint p;
        ASSERT_TRUE(mesh.getPoint(static_cast<int>(i), p, MSpace::kObject));
        // 10 up in the world is 5 up in the holder's (scaled by 2) object space.
        expectNear(p, object[i] + MVector(0, 0, 5));
    }

    MPointArray seven(7, MPoint(0, 0, 0));
    MPointArray nine(9, MPoint(0, 0, 0));
    EXPECT_EQ(mesh.setPoints(seven, MSpace::kObject), MStatus::kInvalidParameter);
    EXPECT_EQ(mesh.setPoints(nine, MSpace::kWorld), MStatus::kInvalidParameter);
    MPointArray still;
    ASSERT_TRUE(mesh.getPoints(still, MSpace::kWorld));
    for (unsigned i = 0; i < 8; ++i) expectNear(still[i], lifted[i]);
}

} // namespace

namespace {

class OffMainThreadTest : public PointIteratorsTest {};

// The DAG entries the plug-in's idle work calls, made from another thread: each
// is refused with the host's error and nothing changes. Those a walk calls per item
// answer some cases without a call (a name the node lacks, a lone node of another
// kind); from another thread they answer none of them, and copy no handle (a
// handle's count is the main thread's).
TEST_F(OffMainThreadTest, DagEntriesAreRefused)
{
    melOk("select box");
    MItMeshVertex vertices(pathOf("box"));
    MFnTransform transform(pathOf("box"));
    const MObject boxNode = pathOf("box").node();
    const MPlug translate = transform.findPlug("translate");
    ASSERT_FALSE(translate.isNull());
    const auto walkFrom = [](const auto& root, MFn::Type filter) {
        MStatus status;
        const MItDependencyGraph walk(root, filter, MItDependencyGraph::kDownstream, MItDependencyGraph::kDepthFirst,
                                      MItDependencyGraph::kNodeLevel, &status);
        EXPECT_TRUE(walk.isDone());
        return status;
    };
    const auto findPlug = [&](const char* name) {
        MStatus status;
        EXPECT_TRUE(transform.findPlug(name, &status).isNull());
        return status;
    };
    // A name found missing on the main thread, which its type then remembers.
    ASSERT_EQ(findPlug("TranslateXin"), MStatus::kInvalidParameter);
    const MPoint before = vertices.position();
    // A walk that has moved a point on the main thread keeps the move for the next
    // call: that call is refused off it all the same.
    MItCurveCV moved(pathOf("crv"));
    ASSERT_TRUE(moved.translateBy(MVector(1, 0, 0), MSpace::kWorld));
    const MPoint movedOnce = moved.position();
    struct Case {
        const char* entry;
        std::function<MStatus()> call;
    };
    const Case cases[] = {
        {"point iterator translateBy", [&] { return vertices.translateBy(MVector(1, 0, 0), MSpace::kWorld); }},
        {"point iterator translateBy", [&] { return moved.translateBy(MVector(1, 0, 0), MSpace::kWorld); }},
        {"point iterator setPosition", [&] { return vertices.setPosition(MPoint(9, 9, 9), MSpace::kObject); }},
        {"MFnTransform::translateBy", [&] { return transform.translateBy(MVector(1, 0, 0), MSpace::kWorld); }},
        {"MFnDependencyNode::findPlug", [&] { return findPlug("translateX"); }},
        {"MFnDependencyNode::findPlug", [&] { return findPlug("TranslateXin"); }},
        {"MFnBase::setObject",
         [&] {
             MFnDependencyNode other;
             const MStatus status = other.setObject(boxNode);
             EXPECT_TRUE(other.object().isNull());
             return status;
         }},
        {"MItDependencyGraph::MItDependencyGraph", [&] { return walkFrom(boxNode, MFn::kManip3D); }},
        {"MItDependencyGraph::MItDependencyGraph", [&] { return walkFrom(boxNode, MFn::kInvalid); }},
        {"MItDependencyGraph::MItDependencyGraph", [&] { return walkFrom(translate, MFn::kInvalid); }},
        {"MGlobal::setActiveSelectionList", [&] { return MGlobal::setActiveSelectionList(MSelectionList()); }},
        {"MItSelectionList::MItSelectionList",
         [&] {
             MStatus status;
             MItSelectionList it(MSelectionList(), MFn::kInvalid, &status);
             return status;
         }},
        {"M3dView::getCamera",
         [&] {
             MDagPath camera;
             return M3dView().getCamera(camera);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        MStatus status;
        std::string err;
        {
            dvhost::messages::Capture capture;
            std::thread other([&] { status = c.call(); });
            other.join();
            err = capture.err();
        }
        EXPECT_EQ(status, MStatus::kFailure);
        EXPECT_NE(err.find(std::string(c.entry) + " was called from a thread other than the main thread"),
                  std::string::npos)
            << err;
    }
    expectNear(vertices.position(), before);
    expectNear(moved.position(), movedOnce);
    expectNear(transform.translation(MSpace::kWorld), MVector(0, 0, 0));
    EXPECT_EQ(melOk("ls -sl").asStringArray(), std::vector<std::string>{"box"});
}

} // namespace
