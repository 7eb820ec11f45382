// The point iterators on whole shapes and on components: counts, indices, walk
// order (rows of surfaces), positions in object and world space, edits, and which
// shapes each one attaches to.
#include <functional>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>

#include <maya/MItCurveCV.h>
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

} // namespace

namespace {

class OffMainThreadTest : public PointIteratorsTest {};

// The DAG entries the plug-in's idle work calls, made from another thread: each
// is refused with the host's error and nothing changes.
TEST_F(OffMainThreadTest, DagEntriesAreRefused)
{
    melOk("select box");
    MItMeshVertex vertices(pathOf("box"));
    MFnTransform transform(pathOf("box"));
    const MPoint before = vertices.position();
    struct Case {
        const char* entry;
        std::function<MStatus()> call;
    };
    const Case cases[] = {
        {"point iterator translateBy", [&] { return vertices.translateBy(MVector(1, 0, 0), MSpace::kWorld); }},
        {"point iterator setPosition", [&] { return vertices.setPosition(MPoint(9, 9, 9), MSpace::kObject); }},
        {"MFnTransform::translateBy", [&] { return transform.translateBy(MVector(1, 0, 0), MSpace::kWorld); }},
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
    expectNear(transform.translation(MSpace::kWorld), MVector(0, 0, 0));
    EXPECT_EQ(melOk("ls -sl").asStringArray(), std::vector<std::string>{"box"});
}

} // namespace
