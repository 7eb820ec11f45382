// MFnTransform in every space, under a parent that is translated by (10, 0, 0),
// turned +90 degrees about z and scaled by 2: its world matrix maps a point p to
// R90z(2p) + (10, 0, 0), so (x, y, z) goes to (10 - 2y, 2x, 2z). Expected values
// are worked out by hand from that.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>

#include <maya/MFnTransform.h>
#include <maya/MQuaternion.h>

#include "dag_test_support.h"
#include "scene/dag/TransformNode.h"
#include "scene/graph/DirtiedNodes.h"
#include "undo/UndoQueue.h"

namespace {

using namespace dagtest;
constexpr double kQuarter = std::numbers::pi / 2;

MQuaternion about(const MVector& axis, double angle) { return MQuaternion(angle, axis); }

class TransformSpacesTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        melOk("createNode transform -n parent; createNode transform -n child -p parent;");
        MFnTransform parent(pathOf("parent"));
        ASSERT_TRUE(parent.setTranslation(MVector(10, 0, 0), MSpace::kTransform));
        ASSERT_TRUE(parent.setRotation(about(MVector::zAxis, kQuarter), MSpace::kTransform));
        const double two[3] = {2, 2, 2};
        ASSERT_TRUE(parent.setScale(two));
        child.setObject(pathOf("child"));
        ASSERT_TRUE(child.setTranslation(MVector(1, 2, 3), MSpace::kTransform));
    }
    MVector worldAxis(const MVector& axis) const
    {
        return (axis * pathOf("child").inclusiveMatrix()).normal();
    }
    MFnTransform child;
};

TEST_F(TransformSpacesTest, TranslationInEachSpace)
{
    ASSERT_TRUE(child.setRotation(about(MVector::zAxis, kQuarter), MSpace::kTransform));
    MStatus status;
    expectNear(child.translation(MSpace::kTransform, &status), {1, 2, 3});
    EXPECT_TRUE(status);
    expectNear(child.translation(MSpace::kPostTransform), {1, 2, 3});
    // Along the child's own axes: T turned back by its rotation.
    expectNear(child.translation(MSpace::kObject), {2, -1, 3});
    expectNear(child.translation(MSpace::kWorld), {6, 2, 6});
}

TEST_F(TransformSpacesTest, TranslateByMovesAlongTheSpacesAxes)
{
    struct Case {
        MSpace::Space space;
        MVector translate; // the child's translate attribute after moving by +x
        MVector world;     // its world translation after
    };
    const Case cases[] = {
        {MSpace::kTransform, {2, 2, 3}, {6, 4, 6}},
        {MSpace::kPostTransform, {2, 2, 3}, {6, 4, 6}},
        {MSpace::kObject, {1, 3, 3}, {4, 2, 6}}, // the child is turned +90 about z: its x is the parent's y
        {MSpace::kWorld, {1, 1.5, 3}, {7, 2, 6}}, // the world row moves by exactly (1, 0, 0)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        ASSERT_TRUE(child.setTranslation(MVector(1, 2, 3), MSpace::kTransform));
        ASSERT_TRUE(child.setRotation(about(MVector::zAxis, kQuarter), MSpace::kTransform));
        ASSERT_TRUE(child.translateBy(MVector(1, 0, 0), c.space));
        expectNear(child.translation(MSpace::kTransform), c.translate);
        expectNear(child.translation(MSpace::kWorld), c.world);
    }
}

TEST_F(TransformSpacesTest, SetTranslationInWorldLandsThere)
{
    ASSERT_TRUE(child.setTranslation(MVector(0, 0, 0), MSpace::kWorld));
    expectNear(child.translation(MSpace::kTransform), {0, 5, 0});
    for (const MVector& v : {MVector(3.25, -7.5, 1e3), MVector(-1e-6, 0.1, 42)}) {
        ASSERT_TRUE(child.setTranslation(v, MSpace::kWorld));
        expectNear(child.translation(MSpace::kWorld), v, 1e-12);
    }
}

TEST_F(TransformSpacesTest, RotateByInEachSpace)
{
    // Child turned +90 about z, then turned by +90 about x:
    //   kTransform / kPostTransform  R' = R * q: its x axis goes x -> y -> z (local)
    //   kObject                      R' = q * R: x -> x -> y
    //   kWorld                       W' = W * q with W = R * Q: world x axis of the
    //                                child: x -> (R) y -> (Q) -x -> (q) -x; its world
    //                                y axis: y -> -x -> -y -> -z
    struct Case {
        MSpace::Space space;
        MVector localX;
    };
    const Case local[] = {{MSpace::kTransform, {0, 0, 1}}, {MSpace::kPostTransform, {0, 0, 1}}, {MSpace::kObject, {0, 1, 0}}};
    for (const Case& c : local) {
        SCOPED_TRACE(c.space);
        ASSERT_TRUE(child.setRotation(about(MVector::zAxis, kQuarter), MSpace::kTransform));
        ASSERT_TRUE(child.rotateBy(about(MVector::xAxis, kQuarter), c.space));
        MQuaternion r;
        ASSERT_TRUE(child.getRotation(r, MSpace::kTransform));
        expectNear(MVector::xAxis * r.asMatrix(), c.localX);
    }
    ASSERT_TRUE(child.setRotation(about(MVector::zAxis, kQuarter), MSpace::kTransform));
    ASSERT_TRUE(child.rotateBy(about(MVector::xAxis, kQuarter), MSpace::kWorld));
    expectNear(worldAxis(MVector::xAxis), {-1, 0, 0});
    expectNear(worldAxis(MVector::yAxis), {0, 0, -1});
}

TEST_F(TransformSpacesTest, RotateByQuaternionAndEulerAgree)
{
    ASSERT_TRUE(child.rotateByQuaternion(0, 0, std::sin(kQuarter / 2), std::cos(kQuarter / 2), MSpace::kWorld));
    MQuaternion viaComponents;
    child.getRotation(viaComponents, MSpace::kTransform);
    ASSERT_TRUE(child.setRotation(MQuaternion(), MSpace::kTransform));
    ASSERT_TRUE(child.rotateBy(MEulerRotation(0, 0, kQuarter), MSpace::kWorld));
    MQuaternion viaEuler;
    child.getRotation(viaEuler, MSpace::kTransform);
    EXPECT_TRUE(viaComponents.isEquivalent(viaEuler, 1e-12));
    // World +90 about z under a parent turned +90 about z: the child's local turn is +90 about z too.
    EXPECT_TRUE(viaEuler.isEquivalent(about(MVector::zAxis, kQuarter), 1e-12));
}

TEST_F(TransformSpacesTest, WorldOrientationIncludesTheParentsRotationOnly)
{
    MQuaternion w;
    ASSERT_TRUE(child.getRotation(w, MSpace::kWorld));
    EXPECT_TRUE(w.isEquivalent(about(MVector::zAxis, kQuarter), 1e-12));
    ASSERT_TRUE(child.setRotation(about(MVector::xAxis, kQuarter), MSpace::kTransform));
    ASSERT_TRUE(child.getRotation(w, MSpace::kWorld));
    EXPECT_TRUE(w.isEquivalent(about(MVector::xAxis, kQuarter) * about(MVector::zAxis, kQuarter), 1e-12));
}

TEST_F(TransformSpacesTest, WorldValuesRoundTrip)
{
    const MQuaternion rotations[] = {about(MVector(1, 2, 3), 0.7), about(MVector::yAxis, -2.5),
                                     about(MVector(0, 1, 1), std::numbers::pi), MQuaternion()};
    for (const MQuaternion& q : rotations) {
        ASSERT_TRUE(child.setRotation(q, MSpace::kWorld));
        MQuaternion back;
        ASSERT_TRUE(child.getRotation(back, MSpace::kWorld));
        EXPECT_TRUE(back.isEquivalent(q, 1e-12)) << back.x << " " << back.y << " " << back.z << " " << back.w;
    }
    // A rotate axis and another rotate order do not break the round trip.
    ASSERT_TRUE(child.setRotationOrder(MTransformationMatrix::kYXZ, true));
    dvhost::scene::Node& node = *dvhost::scene::Scene::instance().find("child");
    dvhost::scene::setTriple(node, *dvhost::scene::transformAttributes().rotateAxis, MVector(0.3, 0, -0.2));
    for (const MQuaternion& q : rotations) {
        ASSERT_TRUE(child.setRotation(q, MSpace::kWorld));
        MQuaternion back;
        ASSERT_TRUE(child.getRotation(back, MSpace::kWorld));
        EXPECT_TRUE(back.isEquivalent(q, 1e-12));
        ASSERT_TRUE(child.setTranslation(MVector(-4, 8, 0.5), MSpace::kWorld));
        expectNear(child.translation(MSpace::kWorld), {-4, 8, 0.5}, 1e-12);
    }
}

TEST_F(TransformSpacesTest, WorldTranslationFollowsPivots)
{
    // A rotate pivot moves the translation row; translation(kWorld) still reports that row.
    ASSERT_TRUE(child.setRotation(about(MVector::zAxis, kQuarter), MSpace::kTransform));
    ASSERT_TRUE(child.setRotatePivot(MPoint(1, 0, 0), MSpace::kTransform, false));
    const MMatrix m = pathOf("child").inclusiveMatrix();
    expectNear(child.translation(MSpace::kWorld), {m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]});
    ASSERT_TRUE(child.translateBy(MVector(0, 0, 5), MSpace::kWorld));
    const MMatrix moved = pathOf("child").inclusiveMatrix();
    expectNear(MVector(moved.matrix[3][0], moved.matrix[3][1], moved.matrix[3][2]),
               MVector(m.matrix[3][0], m.matrix[3][1], m.matrix[3][2] + 5));
}

// A transform's matrix, with and without each of the terms that a plain one
// (scale and rotation alone) lacks. A node at the top scaled (2, 1, 1) and turned
// +90 about z maps (1, 1, 0) through S to (2, 1, 0) and through R (x to y, y to
// -x) to (-1, 2, 0); each term's image worked out by hand from the composition
// Sp^-1 S Sh Sp St Rp^-1 Ro R Rp Rt.
class TransformMatrices : public DagTest {};

TEST_F(TransformMatrices, EachTermOfTheCompositionCounts)
{
    struct Case {
        const char* term;
        MPoint image;
    };
    const Case cases[] = {
        {"", {-1, 2, 0}},
        {"setAttr t.shxy 1", {-1, 3, 0}},            // Sh: (2, 1, 0) to (3, 1, 0)
        {"setAttr t.ra 0 0 90", {-2, -1, 0}},        // Ro R: a half turn
        {"setAttr t.rp 1 0 0", {0, 1, 0}},           // (2, 1, 0) - Rp, turned, + Rp
        {"setAttr t.sp 1 0 0", {-1, 1, 0}},          // (1, 1, 0) - Sp, scaled, + Sp: (1, 1, 0)
        {"setAttr t.rpt 0 0 5", {-1, 2, 5}},
        {"setAttr t.spt 0 0 5", {-1, 2, 5}},
        {"setAttr t.ra 0 0 90; setAttr t.ra 0 0 0", {-1, 2, 0}}, // plain again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        melOk("file -f -new; createNode transform -n t; setAttr t.s 2 1 1; setAttr t.rz 90;");
        expectNear(MPoint(1, 1, 0) * pathOf("t").inclusiveMatrix(), {-1, 2, 0});
        if (*c.term) melOk(c.term);
        expectNear(MPoint(1, 1, 0) * pathOf("t").inclusiveMatrix(), c.image);
    }
}

TEST_F(TransformSpacesTest, ScaleIsTheNodesOwn)
{
    double s[3];
    ASSERT_TRUE(child.getScale(s));
    expectNear(MVector(s), {1, 1, 1});
    const double set[3] = {2, -1, 0.5};
    ASSERT_TRUE(child.setScale(set));
    const double by[3] = {3, 2, 0};
    ASSERT_TRUE(child.scaleBy(by));
    child.getScale(s);
    expectNear(MVector(s), {6, -2, 0});
}

TEST_F(TransformSpacesTest, EulerRotationTakesItsOrder)
{
    ASSERT_TRUE(child.setRotation(MEulerRotation(0.1, 0.2, 0.3, MEulerRotation::kZXY)));
    MEulerRotation e;
    ASSERT_TRUE(child.getRotation(e));
    EXPECT_EQ(e, MEulerRotation(0.1, 0.2, 0.3, MEulerRotation::kZXY));
    EXPECT_EQ(child.rotationOrder(), MTransformationMatrix::kZXY);
    // A quaternion keeps the node's order.
    ASSERT_TRUE(child.setRotation(about(MVector::yAxis, 0.5), MSpace::kTransform));
    child.getRotation(e);
    EXPECT_EQ(e.order, MEulerRotation::kZXY);
    EXPECT_NEAR(e.y, 0.5, 1e-12);
}

TEST_F(TransformSpacesTest, BadInputChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const MTransformationMatrix before = child.transformation();
    EXPECT_EQ(child.translateBy(MVector(nan, 0, 0), MSpace::kWorld), MStatus::kInvalidParameter);
    EXPECT_EQ(child.setTranslation(MVector(1, 2, 3), MSpace::kInvalid), MStatus::kInvalidParameter);
    EXPECT_EQ(child.rotateBy(MQuaternion(0, 0, 0, 0), MSpace::kTransform), MStatus::kInvalidParameter);
    EXPECT_EQ(child.rotateByQuaternion(nan, 0, 0, 1, MSpace::kWorld), MStatus::kInvalidParameter);
    const double inf[3] = {1, std::numeric_limits<double>::infinity(), 1};
    EXPECT_EQ(child.setScale(inf), MStatus::kInvalidParameter);
    EXPECT_TRUE(child.transformation().isEquivalent(before, 0));

    // Under a parent with a scale of 0 no world edit can be solved for.
    melOk("setAttr parent.scaleY 0");
    EXPECT_EQ(child.translateBy(MVector(1, 0, 0), MSpace::kWorld), MStatus::kFailure);
    EXPECT_EQ(child.setTranslation(MVector(1, 0, 0), MSpace::kWorld), MStatus::kFailure);
    EXPECT_TRUE(child.transformation().isEquivalent(before, 0));
}

// A turn by the identity (as a report without rotation brings) writes no channel:
// the angles stay exactly as they were rather than coming back through quaternions.
TEST_F(TransformSpacesTest, ATurnByNothingChangesNothing)
{
    melOk("setAttr child.rotateOrder 1; setAttr child.rotate 10 20 30; setAttr child.rotateAxis 40 0 0;");
    const MTransformationMatrix before = child.transformation();
    for (MSpace::Space space : {MSpace::kTransform, MSpace::kObject, MSpace::kWorld}) {
        SCOPED_TRACE(space);
        EXPECT_TRUE(child.rotateBy(MQuaternion(), space));
        EXPECT_TRUE(child.rotateByQuaternion(0, 0, 0, -1, space));
        EXPECT_TRUE(child.transformation().isEquivalent(before, 0));
    }
}

// A turn by nothing is still an edit of the rotation: a locked or fed rotate
// refuses it as it refuses any turn, and nothing else on the node does. Either
// way it writes nothing: the angles keep their bits, and the scene is neither
// marked modified nor walked for dirty outputs, nor given an undo entry.
TEST_F(TransformSpacesTest, ATurnByNothingIsRefusedOnlyByTheRotateAndLeavesTheSceneAlone)
{
    struct Case {
        const char* setup;
        MStatus::MStatusCode status;
    };
    const Case cases[] = {
        {"", MStatus::kSuccess},
        {"setAttr -l on child.ry", MStatus::kFailure},
        {"setAttr -l on child.r", MStatus::kFailure},
        {"createNode transform -n driver; connectAttr driver.rx child.rx", MStatus::kFailure},
        // Channels a turn does not write do not refuse it.
        {"setAttr -l on child.t; setAttr -l on child.ro", MStatus::kSuccess},
        {"createNode transform -n driver; connectAttr driver.s child.s", MStatus::kSuccess},
    };
    namespace sc = dvhost::scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        melOk(std::string("setAttr child.rotateOrder 1; setAttr child.rotate 10 20 30; setAttr child.rotateAxis 40 0 0;") +
              c.setup);
        MEulerRotation before;
        ASSERT_TRUE(child.getRotation(before));
        const MTransformationMatrix transformation = child.transformation();
        (void)pathOf("child").inclusiveMatrix(); // the world matrix is current: a walk would be seen
        sc::Scene::instance().setModified(false);
        const size_t undoEntries = dvhost::undo::UndoQueue::instance().size();
        sc::dirtied::watch();
        for (MSpace::Space space : {MSpace::kTransform, MSpace::kObject, MSpace::kWorld}) {
            SCOPED_TRACE(space);
            EXPECT_EQ(child.rotateBy(MQuaternion(), space).statusCode(), c.status);
            EXPECT_EQ(child.rotateByQuaternion(0, 0, 0, -2, space).statusCode(), c.status);
        }
        const std::vector<sc::dirtied::Told> told = sc::dirtied::take();
        sc::dirtied::unwatch();
        MEulerRotation after;
        ASSERT_TRUE(child.getRotation(after));
        using Bits = std::array<std::uint64_t, 3>;
        EXPECT_EQ(std::bit_cast<Bits>(after.asVector()), std::bit_cast<Bits>(before.asVector()));
        EXPECT_EQ(after.order, before.order);
        EXPECT_TRUE(child.transformation().isEquivalent(transformation, 0));
        EXPECT_TRUE(told.empty());
        EXPECT_FALSE(sc::Scene::instance().modified());
        EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), undoEntries);
        melOk("setAttr -l off child.r; setAttr -l off child.ry; setAttr -l off child.t; setAttr -l off child.ro;"
              "if (`objExists driver`) delete driver;");
    }
}

// The local matrix after turns: with only scale and rotate set it is S * R to the
// bit (also where a negative scale meets a zero of R: the product's sum gives +0
// there); once any other term is set, after the node was read and turned, the
// whole composition is back, and again S * R when that term returns to zero.
TEST_F(DagTest, TheLocalMatrixFollowsEveryTermAfterTurns)
{
    struct Term {
        const char* leaf; // set to 0.5, then back to 0
        void (*set)(MTransformationMatrix&);
    };
    const Term terms[] = {
        {"shearXY", [](MTransformationMatrix& m) { const double v[3] = {0.5, 0, 0}; m.setShear(v, MSpace::kTransform); }},
        {"rotatePivotX", [](MTransformationMatrix& m) { m.setRotatePivot(MPoint(0.5, 0, 0), MSpace::kTransform, false); }},
        {"scalePivotX", [](MTransformationMatrix& m) { m.setScalePivot(MPoint(0.5, 0, 0), MSpace::kTransform, false); }},
        {"rotatePivotTranslateX",
         [](MTransformationMatrix& m) { m.setRotatePivotTranslation(MVector(0.5, 0, 0), MSpace::kTransform); }},
        {"scalePivotTranslateX",
         [](MTransformationMatrix& m) { m.setScalePivotTranslation(MVector(0.5, 0, 0), MSpace::kTransform); }},
        {"rotateAxisX",
         [](MTransformationMatrix& m) {
             // MEL gives angles in degrees.
             m.setRotateOrientation(MEulerRotation(0.5 * std::numbers::pi / 180, 0, 0).asQuaternion(),
                                    MSpace::kTransform, false);
         }},
    };
    using Bits = std::array<std::uint64_t, 16>;
    const auto bits = [](const MMatrix& m) { return std::bit_cast<Bits>(m.matrix); };
    for (const Term& term : terms) {
        SCOPED_TRACE(term.leaf);
        melOk("createNode transform -n node; setAttr node.rotateOrder 2; setAttr node.scale -2 3 0.5;"
              "setAttr node.translate 1 2 3;");
        MFnTransform fn(pathOf("node"));
        // The rotation after the turn, and the product it must give.
        const auto expectScaledRotation = [&] {
            MEulerRotation r;
            ASSERT_TRUE(fn.getRotation(r));
            MMatrix s;
            s.matrix[0][0] = -2;
            s.matrix[1][1] = 3;
            s.matrix[2][2] = 0.5;
            MMatrix expected = s * r.asMatrix();
            for (int c = 0; c < 3; ++c) expected.matrix[3][c] = c + 1.0;
            EXPECT_EQ(bits(pathOf("node").inclusiveMatrix()), bits(expected));
        };
        (void)pathOf("node").inclusiveMatrix();
        // A quarter about x from nothing: zeros of R meet the negative scale.
        ASSERT_TRUE(fn.rotateBy(MQuaternion(kQuarter, MVector::xAxis), MSpace::kTransform));
        expectScaledRotation();

        melOk(std::string("setAttr node.") + term.leaf + " 0.5;");
        ASSERT_TRUE(fn.rotateBy(MQuaternion(0.3, MVector::yAxis), MSpace::kTransform));
        MEulerRotation r;
        ASSERT_TRUE(fn.getRotation(r));
        MTransformationMatrix whole;
        const double angles[3] = {r.x, r.y, r.z};
        whole.setRotation(angles, MTransformationMatrix::kZXY);
        const double scale[3] = {-2, 3, 0.5};
        whole.setScale(scale, MSpace::kTransform);
        whole.setTranslation(MVector(1, 2, 3), MSpace::kTransform);
        term.set(whole);
        EXPECT_TRUE(pathOf("node").inclusiveMatrix().isEquivalent(whole.asMatrix(), 1e-12));

        melOk(std::string("setAttr node.") + term.leaf + " 0;");
        ASSERT_TRUE(fn.rotateBy(MQuaternion(0.2, MVector::zAxis), MSpace::kTransform));
        expectScaledRotation();
        melOk("delete node");
    }
}

// A channel fed by a connection follows its source; an API edit of it would
// show a value the scene does not hold, so the host refuses it and changes nothing.
TEST_F(TransformSpacesTest, ConnectedChannelsRefuseEdits)
{
    melOk("createNode transform -n driver; connectAttr driver.ry child.ry; connectAttr driver.t parent.t;");
    MFnTransform parent(pathOf("parent"));
    const MTransformationMatrix childBefore = child.transformation();
    const MTransformationMatrix parentBefore = parent.transformation();

    EXPECT_EQ(child.rotateBy(about(MVector::xAxis, kQuarter), MSpace::kWorld), MStatus::kFailure);
    EXPECT_EQ(child.setRotation(about(MVector::xAxis, kQuarter), MSpace::kTransform), MStatus::kFailure);
    // The whole compound is fed when the connection is made on it.
    EXPECT_EQ(parent.translateBy(MVector(1, 0, 0), MSpace::kTransform), MStatus::kFailure);
    EXPECT_EQ(parent.setTranslation(MVector(1, 0, 0), MSpace::kWorld), MStatus::kFailure);
    EXPECT_TRUE(child.transformation().isEquivalent(childBefore, 0));
    EXPECT_TRUE(parent.transformation().isEquivalent(parentBefore, 0));

    // The unfed channels still take edits.
    EXPECT_TRUE(child.translateBy(MVector(1, 0, 0), MSpace::kTransform));
    expectNear(child.translation(MSpace::kTransform), {2, 2, 3});
}

// A locked channel refuses every edit that would change it, whole: the other
// channels of the same edit are not written either.
TEST_F(TransformSpacesTest, LockedChannelsRefuseEdits)
{
    struct Case {
        const char* lock;
        std::function<MStatus()> edit;
    };
    const double scale[3] = {3, 3, 3};
    MTransformationMatrix movedAndTurned = child.transformation();
    movedAndTurned.setTranslation(MVector(7, 8, 9), MSpace::kTransform);
    movedAndTurned.setRotationQuaternion(0, 0, std::sin(kQuarter / 2), std::cos(kQuarter / 2));
    movedAndTurned.setRotatePivot(MPoint(1, 1, 1), MSpace::kTransform, false);
    const Case cases[] = {
        {"child.t", [&] { return child.translateBy(MVector(1, 0, 0), MSpace::kWorld); }},
        {"child.tz", [&] { return child.setTranslation(MVector(0, 0, 0), MSpace::kTransform); }},
        {"child.ry", [&] { return child.rotateBy(about(MVector::xAxis, kQuarter), MSpace::kWorld); }},
        {"child.r", [&] { return child.setRotation(MEulerRotation(0, 0, 1)); }},
        {"child.ro", [&] { return child.setRotationOrder(MTransformationMatrix::kZYX, false); }},
        {"child.sx", [&] { return child.setScale(scale); }},
        // set() changes translate, rotate and the pivot: any of them locked keeps them all.
        {"child.rz", [&] { return child.set(movedAndTurned); }},
        {"child.rpx", [&] { return child.set(movedAndTurned); }},
        {"child.rp", [&] { return child.setRotatePivot(MPoint(1, 1, 1), MSpace::kTransform, false); }},
    };
    melOk("setAttr child.r 10 20 30;");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        const MTransformationMatrix before = child.transformation();
        melOk(std::string("setAttr -l on ") + c.lock);
        EXPECT_EQ(c.edit(), MStatus::kFailure);
        EXPECT_TRUE(child.transformation().isEquivalent(before, 0));
        melOk(std::string("setAttr -l off ") + c.lock);
        EXPECT_TRUE(c.edit());
        EXPECT_FALSE(child.transformation().isEquivalent(before, 1e-9));
        melOk("setAttr child.t 1 2 3; setAttr child.r 10 20 30; setAttr child.ro 0; setAttr child.s 1 1 1; setAttr child.rp 0 0 0; setAttr child.rpt 0 0 0");
    }
}

TEST_F(TransformSpacesTest, AttachesOnlyToLiveTransforms)
{
    melOk("createNode nurbsCurve -n childShape -p child; createNode manip3D -n manip;");
    MStatus status;
    MFnTransform onShape(pathOf("childShape"), &status);
    EXPECT_FALSE(status);
    MFnTransform onDependencyNode(dvhost::scene::Scene::instance().find("manip")->object(), &status);
    EXPECT_FALSE(status);
    MFnTransform onEmptyPath(MDagPath(), &status);
    EXPECT_FALSE(status);

    MFnTransform onChild(pathOf("child"), &status);
    ASSERT_TRUE(status);
    melOk("delete child");
    onChild.translation(MSpace::kWorld, &status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(onChild.translateBy(MVector(1, 0, 0), MSpace::kTransform));
}

} // namespace
