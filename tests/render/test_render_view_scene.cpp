// The view's description: what each kind of object becomes as lines, how the
// selection marks them, and points along NURBS against hand-worked values.
#include <algorithm>

#include "render/Tessellate.h"
#include "render/ViewScene.h"
#include "render_test_support.h"
#include "scene/Scene.h"

namespace {

using namespace dvhost::render;
using rendertest::melOk;

using ViewSceneTest = rendertest::RenderTest;

const LineSet* setOf(const ViewScene& view, const std::string& node, LineKind kind)
{
    auto it = std::find_if(view.lines.begin(), view.lines.end(),
                           [&](const LineSet& s) { return s.node == node && s.kind == kind; });
    return it == view.lines.end() ? nullptr : &*it;
}

ViewScene describePersp() { return describeView(*dvhost::scene::Scene::instance().find("persp")); }

TEST_F(ViewSceneTest, EachKindOfObjectBecomesItsLines)
{
    // A cube has 12 edges however many faces share them; a 2x2x2 lattice the 12
    // edges of its cell; a locator three lines; an empty transform three axes;
    // a 4x4 degree-3 surface one span each way, so two isoparms each way.
    melOk("polyCube -n box; lattice -n lat; createNode transform -n spot; createNode locator -n spotShape -p spot;"
          "createNode transform -n empty; nurbsPlane -n sheet;");
    const ViewScene view = describePersp();
    ASSERT_NE(setOf(view, "boxShape", LineKind::Mesh), nullptr);
    EXPECT_EQ(setOf(view, "boxShape", LineKind::Mesh)->segments.size(), 12u);
    ASSERT_NE(setOf(view, "latShape", LineKind::Lattice), nullptr);
    EXPECT_EQ(setOf(view, "latShape", LineKind::Lattice)->segments.size(), 12u);
    ASSERT_NE(setOf(view, "spotShape", LineKind::Locator), nullptr);
    EXPECT_EQ(setOf(view, "spotShape", LineKind::Locator)->segments.size(), 3u);
    for (LineKind axis : {LineKind::AxisX, LineKind::AxisY, LineKind::AxisZ})
        EXPECT_NE(setOf(view, "empty", axis), nullptr);
    EXPECT_EQ(setOf(view, "box", LineKind::AxisX), nullptr) << "a transform with a shape shows the shape, not axes";
    EXPECT_EQ(setOf(view, "persp", LineKind::AxisX), nullptr) << "cameras are not drawn";
    const LineSet* sheet = setOf(view, "sheetShape", LineKind::Surface);
    ASSERT_NE(sheet, nullptr);
    // Four isoparms of 12 steps each: 4 * 12 segments.
    EXPECT_EQ(sheet->segments.size(), 48u);
}

TEST_F(ViewSceneTest, PointsAreInWorldSpace)
{
    melOk("spaceLocator -p 0 1 0 -n spot; setAttr spot.t 1 2 3; setAttr spot.s 2 2 2;");
    const ViewScene view = describePersp();
    const LineSet* cross = setOf(view, "spotShape", LineKind::Locator);
    ASSERT_NE(cross, nullptr);
    // The x line runs from local (-1, 1, 0) to (1, 1, 0), scaled by 2 and moved by (1, 2, 3).
    const MPoint& from = cross->points[cross->segments[0].first];
    const MPoint& to = cross->points[cross->segments[0].second];
    EXPECT_NEAR(from.x, -1, 1e-12);
    EXPECT_NEAR(from.y, 4, 1e-12);
    EXPECT_NEAR(from.z, 3, 1e-12);
    EXPECT_NEAR(to.x, 3, 1e-12);
}

TEST_F(ViewSceneTest, SelectionMarksObjectsTheirChildrenAndComponents)
{
    melOk("polyCube -n a; polyCube -n b; createNode transform -n group; parent b group; polyCube -n c;"
          "curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -n wire;");
    melOk("select -r group c wire.cv[1];");
    const ViewScene view = describePersp();
    EXPECT_EQ(setOf(view, "aShape", LineKind::Mesh)->highlight, Highlight::None);
    EXPECT_EQ(setOf(view, "bShape", LineKind::Mesh)->highlight, Highlight::Selected) << "under a selected group";
    EXPECT_EQ(setOf(view, "cShape", LineKind::Mesh)->highlight, Highlight::Lead) << "the last whole object";
    const LineSet* wire = setOf(view, "wireShape", LineKind::Curve);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->highlight, Highlight::None);
    ASSERT_EQ(wire->marked.size(), 1u);
    const MPoint& cv = wire->points[wire->marked[0]];
    EXPECT_NEAR(cv.x, 1.0, 1e-12);
}

TEST(Tessellate, ClampedSplinesThroughHandWorkedPoints)
{
    // Degree 3 on four CVs is one Bezier span: its middle is (P0 + 3 P1 + 3 P2 + P3) / 8.
    const std::vector<MPoint> bezier = {MPoint(0, 0, 0), MPoint(1, 2, 0), MPoint(3, 2, 0), MPoint(4, 0, 0)};
    const MPoint middle = splinePoint(bezier, 3, 0.5);
    EXPECT_NEAR(middle.x, (0 + 3 + 9 + 4) / 8.0, 1e-12);
    EXPECT_NEAR(middle.y, (0 + 6 + 6 + 0) / 8.0, 1e-12);
    // Clamped: the ends are the first and last CVs.
    EXPECT_NEAR(splinePoint(bezier, 3, 0.0).x, 0.0, 1e-12);
    EXPECT_NEAR(splinePoint(bezier, 3, 1.0).x, 4.0, 1e-12);
    // Degree 2 on four CVs, knots 0 0 0 1 2 2 2: at the inner knot the curve is
    // the midpoint of P1 and P2.
    const std::vector<MPoint> quadratic = {MPoint(0, 0, 0), MPoint(2, 4, 0), MPoint(6, 4, 0), MPoint(8, 0, 0)};
    const MPoint knot = splinePoint(quadratic, 2, 0.5);
    EXPECT_NEAR(knot.x, 4.0, 1e-12);
    EXPECT_NEAR(knot.y, 4.0, 1e-12);
    // Degree 1 is the polyline: a quarter of the way along three equal legs is
    // three quarters of the first leg.
    const std::vector<MPoint> polyline = {MPoint(0, 0, 0), MPoint(4, 0, 0), MPoint(4, 4, 0), MPoint(0, 4, 0)};
    EXPECT_NEAR(splinePoint(polyline, 1, 0.25).x, 3.0, 1e-12);
}

TEST(Tessellate, PeriodicSplinesCloseSmoothly)
{
    // Four corners of a square, the first three repeated: a periodic cubic of four
    // spans. Unclamped, each knot's point is (P[j-1] + 4 P[j] + P[j+1]) / 6, so the
    // curve starts at (P0 + 4 P1 + P2) / 6 and ends there again.
    const std::vector<MPoint> square = {MPoint(6, 0, 0), MPoint(0, 6, 0), MPoint(-6, 0, 0), MPoint(0, -6, 0),
                                        MPoint(6, 0, 0), MPoint(0, 6, 0), MPoint(-6, 0, 0)};
    for (double t : {0.0, 1.0}) {
        const MPoint p = splinePoint(square, 3, t, dvhost::scene::NurbsForm::Periodic);
        EXPECT_NEAR(p.x, (6 + 0 - 6) / 6.0, 1e-12) << t;
        EXPECT_NEAR(p.y, (0 + 24 + 0) / 6.0, 1e-12) << t;
    }
    // A quarter of the way: knot 1, centred on P2.
    const MPoint quarter = splinePoint(square, 3, 0.25, dvhost::scene::NurbsForm::Periodic);
    EXPECT_NEAR(quarter.x, -4.0, 1e-12);
    EXPECT_NEAR(quarter.y, 0.0, 1e-12);
}

} // namespace
