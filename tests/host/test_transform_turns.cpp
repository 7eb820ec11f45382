// Turns of a transform through MFnTransform::rotateBy in every rotate order, in
// the world, object and transform spaces, from angles far from and close to
// gimbal lock. Expected rotations are matrix products worked out here, apart
// from the host's math: the single-axis matrices in row-vector form (RZ(t) takes
// +x to (cos t, sin t, 0)) multiplied in the order's sequence (kYZX is
// RY * RZ * RX), and the turn's matrix by Rodrigues' formula. The node's new
// angles must also be the triple nearest to the ones it had.
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include <maya/MEulerRotation.h>
#include <maya/MFnTransform.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>

#include "dag_test_support.h"

namespace {

using namespace dagtest;
using M3 = std::array<std::array<double, 3>, 3>;
constexpr double kPi = std::numbers::pi;

M3 product(const M3& a, const M3& b)
{
    M3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

M3 scaled(const M3& a, double s)
{
    M3 m = a;
    for (auto& row : m)
        for (double& v : row) v *= s;
    return m;
}

// The turn about axis 0, 1 or 2: the next axis (cyclically) goes toward the one after it.
M3 about(int axis, double angle)
{
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    M3 m{};
    m[axis][axis] = 1.0;
    m[u][u] = m[v][v] = std::cos(angle);
    m[u][v] = std::sin(angle);
    m[v][u] = -std::sin(angle);
    return m;
}

// The axes of each order in the sequence they apply, by MEulerRotation::RotationOrder.
constexpr int kSequence[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};

M3 eulerMatrix(const double angles[3], MEulerRotation::RotationOrder order)
{
    const int* axes = kSequence[order];
    return product(product(about(axes[0], angles[axes[0]]), about(axes[1], angles[axes[1]])),
                   about(axes[2], angles[axes[2]]));
}

// Rodrigues in row-vector form: c I + (1 - c) u u^T + s [u]x^T.
M3 rodrigues(const MVector& axis, double angle)
{
    const MVector u = axis.normal();
    const double c = std::cos(angle), s = std::sin(angle);
    const double cross[3][3] = {{0.0, u.z, -u.y}, {-u.z, 0.0, u.x}, {u.y, -u.x, 0.0}};
    M3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = (i == j ? c : 0.0) + (1.0 - c) * u[i] * u[j] + s * cross[i][j];
    return m;
}

M3 transposed(const M3& a)
{
    M3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = a[j][i];
    return m;
}

M3 upper(const MMatrix& m)
{
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = m.matrix[i][j];
    return r;
}

void expectSame(const M3& actual, const M3& expected, double tolerance = 1e-12)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "element " << i << j;
}

double turnsApart(double a, double b) { return std::fabs(a - b - 2 * kPi * std::round((a - b) / (2 * kPi))); }

// The other triple of every rotation, a half turn on the first and last axes and
// the middle mirrored, each angle taken to its whole turn nearest to `near`; its
// summed distance from `near`.
double alternateDistance(const double angles[3], MEulerRotation::RotationOrder order, const double near[3])
{
    const int* axes = kSequence[order];
    double alternate[3];
    alternate[axes[0]] = angles[axes[0]] + kPi;
    alternate[axes[1]] = kPi - angles[axes[1]];
    alternate[axes[2]] = angles[axes[2]] + kPi;
    return turnsApart(alternate[0], near[0]) + turnsApart(alternate[1], near[1]) + turnsApart(alternate[2], near[2]);
}

const char* const kOrderNames[6] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};
const char* const kSpaceNames[5] = {"invalid", "transform", "object", "post-transform", "world"};

// A child under a parent turned (0.4, -0.2, 0.9) and scaled 2 all over: the
// world matrix's 3x3 is the child's rotation times 2 P, so a world turn follows it.
class TransformTurns : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        melOk("createNode transform -n rig; createNode transform -n turned -p rig;");
        MFnTransform rig(pathOf("rig"));
        ASSERT_TRUE(rig.setRotation(MEulerRotation(0.4, -0.2, 0.9)));
        const double two[3] = {2, 2, 2};
        ASSERT_TRUE(rig.setScale(two));
        ASSERT_TRUE(rig.setTranslation(MVector(5, -1, 3), MSpace::kTransform));
        child.setObject(pathOf("turned"));
    }
    static M3 parentRotation()
    {
        const double angles[3] = {0.4, -0.2, 0.9};
        return eulerMatrix(angles, MEulerRotation::kXYZ);
    }
    static M3 parent() { return scaled(parentRotation(), 2.0); }
    MFnTransform child;
};

TEST_F(TransformTurns, EveryOrderAndSpaceTurnsToTheNearestTriple)
{
    struct Start {
        const char* name;
        double middle;   // the middle axis's angle; the others are 0.3 and -1.1
        double first;    // added to the first axis's angle: whole turns are kept
        bool nearGimbal; // the first and last angles may swing far for a small turn
    };
    const Start starts[] = {
        {"far from gimbal", 0.7, 0.0, false},
        {"with a whole turn", -0.4, 2 * kPi, false},
        {"1e-7 below +90", kPi / 2 - 1e-7, 0.0, true},
        {"1e-10 above -90", -kPi / 2 + 1e-10, 0.0, true},
        {"at +90", kPi / 2, 0.0, true},
    };
    struct Turn {
        MVector axis;
        double angle;
    };
    const Turn turns[] = {{{0.3, -0.5, 0.8}, 0.01}, {{-1, 2, 0.5}, 2.5}};

    for (int o = 0; o < 6; ++o) {
        const auto order = static_cast<MEulerRotation::RotationOrder>(o);
        const int* axes = kSequence[order];
        for (MSpace::Space space : {MSpace::kTransform, MSpace::kObject, MSpace::kWorld}) {
            for (const Start& start : starts) {
                for (const Turn& turn : turns) {
                    SCOPED_TRACE(std::string(kOrderNames[o]) + ", " + kSpaceNames[space] + ", " + start.name +
                                 ", turn " + std::to_string(turn.angle));
                    double before[3];
                    before[axes[0]] = 0.3 + start.first;
                    before[axes[1]] = start.middle;
                    before[axes[2]] = -1.1;
                    ASSERT_TRUE(child.setRotation(MEulerRotation(before[0], before[1], before[2], order)));

                    ASSERT_TRUE(child.rotateBy(MQuaternion(turn.angle, turn.axis), space));

                    MEulerRotation e;
                    ASSERT_TRUE(child.getRotation(e));
                    ASSERT_EQ(e.order, order);
                    const double after[3] = {e.x, e.y, e.z};
                    const M3 r = eulerMatrix(before, order), q = rodrigues(turn.axis, turn.angle);
                    if (space == MSpace::kWorld) {
                        // W' = W * q, with W = R * 2P.
                        const M3 expected = product(product(r, parent()), q);
                        expectSame(product(eulerMatrix(after, order), parent()), expected);
                        expectSame(upper(pathOf("turned").inclusiveMatrix()), expected);
                    } else {
                        expectSame(eulerMatrix(after, order), space == MSpace::kObject ? product(q, r) : product(r, q));
                    }

                    const double moved =
                        turnsApart(after[0], before[0]) + turnsApart(after[1], before[1]) + turnsApart(after[2], before[2]);
                    // Not the other triple of the same rotation when that one is nearer,
                    // and never a whole turn away from where the angles were.
                    EXPECT_LE(moved, alternateDistance(after, order, before) + 1e-12);
                    for (int i = 0; i < 3; ++i) EXPECT_LE(std::fabs(after[i] - before[i]), kPi + 1e-12) << "axis " << i;
                    // A small turn away from gimbal lock moves each angle a little.
                    if (turn.angle < 0.1 && !start.nearGimbal) {
                        EXPECT_LT(moved, 0.05);
                    }
                }
            }
        }
    }
}

// Only a quaternion's direction says the turn: one three times as long turns
// just as far, in every space.
TEST_F(TransformTurns, AQuaternionsLengthDoesNotChangeTheTurn)
{
    const double before[3] = {0.2, -0.6, 1.3};
    const MQuaternion unit(0.8, MVector(2, -1, 1));
    const MQuaternion longer(3 * unit.x, 3 * unit.y, 3 * unit.z, 3 * unit.w);
    const M3 r = eulerMatrix(before, MEulerRotation::kZXY), q = rodrigues(MVector(2, -1, 1), 0.8);
    for (MSpace::Space space : {MSpace::kTransform, MSpace::kObject, MSpace::kWorld}) {
        SCOPED_TRACE(kSpaceNames[space]);
        ASSERT_TRUE(child.setRotation(MEulerRotation(before[0], before[1], before[2], MEulerRotation::kZXY)));
        ASSERT_TRUE(child.rotateBy(longer, space));
        MEulerRotation e;
        child.getRotation(e);
        const double after[3] = {e.x, e.y, e.z};
        const M3 expected = space == MSpace::kWorld    ? product(product(r, parentRotation()), q)
                            : space == MSpace::kObject ? product(q, r)
                                                       : product(r, q);
        expectSame(space == MSpace::kWorld ? product(eulerMatrix(after, e.order), parentRotation())
                                           : eulerMatrix(after, e.order),
                   expected);
    }
}

// The parent's world rotation and the turn in its space are kept between calls
// for the next child: a child under another parent, or a parent that turned in
// between, must not get the rotation of the one before.
TEST_F(TransformTurns, EachChildTurnsInItsOwnParentsSpace)
{
    melOk("createNode transform -n other; setAttr other.rotate 90 0 0; createNode transform -n sibling -p other;");
    MFnTransform sibling(pathOf("sibling"));
    const M3 q = rodrigues(MVector(0, 0, 1), 0.5);
    const M3 otherParent = about(0, kPi / 2);
    const double none[3] = {0, 0, 0};
    M3 childRotation = eulerMatrix(none, MEulerRotation::kXYZ), siblingRotation = childRotation;
    // Turned alternately, each by R' = R * P q P^-1 with its own parent's P.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(child.rotateBy(MQuaternion(0.5, MVector::zAxis), MSpace::kWorld));
        ASSERT_TRUE(sibling.rotateBy(MQuaternion(0.5, MVector::zAxis), MSpace::kWorld));
        childRotation = product(product(product(childRotation, parentRotation()), q), transposed(parentRotation()));
        siblingRotation = product(product(product(siblingRotation, otherParent), q), transposed(otherParent));
        MEulerRotation e;
        child.getRotation(e);
        const double c[3] = {e.x, e.y, e.z};
        expectSame(eulerMatrix(c, e.order), childRotation);
        sibling.getRotation(e);
        const double s[3] = {e.x, e.y, e.z};
        expectSame(eulerMatrix(s, e.order), siblingRotation);
    }

    // The parent turns between two turns of its child: the child's next world
    // turn is still W' = W * q.
    const M3 before = upper(pathOf("sibling").inclusiveMatrix());
    melOk("setAttr other.rotate 0 90 0;");
    const M3 moved = upper(pathOf("sibling").inclusiveMatrix());
    EXPECT_GT(std::fabs(moved[0][0] - before[0][0]) + std::fabs(moved[2][2] - before[2][2]), 0.1);
    ASSERT_TRUE(sibling.rotateBy(MQuaternion(0.5, MVector::zAxis), MSpace::kWorld));
    expectSame(upper(pathOf("sibling").inclusiveMatrix()), product(moved, q));

    // World orientations read after each other, one per parent.
    MQuaternion w;
    ASSERT_TRUE(child.getRotation(w, MSpace::kWorld));
    const MMatrix childWorld = pathOf("turned").inclusiveMatrix();
    expectSame(scaled(upper(w.asMatrix()), 2.0), upper(childWorld));
    ASSERT_TRUE(sibling.getRotation(w, MSpace::kWorld));
    expectSame(upper(w.asMatrix()), upper(pathOf("sibling").inclusiveMatrix()));
}

// The rotate axis sits before the rotation (W = Ra * R * P): a world turn still
// turns the whole world orientation, and setRotation / getRotation in the world
// meet it.
TEST_F(TransformTurns, ARotateAxisIsTurnedWithTheRest)
{
    melOk("setAttr turned.rotateAxis 20 -35 50; setAttr turned.rotateOrder 4; setAttr turned.rotate 10 80 -30;");
    const double ra[3] = {20 * kPi / 180, -35 * kPi / 180, 50 * kPi / 180};
    const double r[3] = {10 * kPi / 180, 80 * kPi / 180, -30 * kPi / 180};
    const M3 world = product(product(eulerMatrix(ra, MEulerRotation::kXYZ), eulerMatrix(r, MEulerRotation::kYXZ)), parent());
    expectSame(upper(pathOf("turned").inclusiveMatrix()), world);

    const M3 q = rodrigues(MVector(1, 1, -2), 0.3);
    ASSERT_TRUE(child.rotateBy(MQuaternion(0.3, MVector(1, 1, -2)), MSpace::kWorld));
    expectSame(upper(pathOf("turned").inclusiveMatrix()), product(world, q));

    MQuaternion w;
    ASSERT_TRUE(child.getRotation(w, MSpace::kWorld));
    expectSame(scaled(upper(w.asMatrix()), 2.0), product(world, q));
    ASSERT_TRUE(child.setRotation(MQuaternion(0.7, MVector(0, 1, 0)), MSpace::kWorld));
    expectSame(upper(pathOf("turned").inclusiveMatrix()), scaled(about(1, 0.7), 2.0));
}

// A transform read while all its extra terms are zero remembers that; a rotate
// axis set afterwards must still reach the world rotation it answers (Ra * R * P).
TEST_F(TransformTurns, ARotateAxisSetAfterAReadReachesTheWorldRotation)
{
    const double r[3] = {10 * kPi / 180, 20 * kPi / 180, 30 * kPi / 180};
    ASSERT_TRUE(child.setRotation(MEulerRotation(r[0], r[1], r[2])));
    pathOf("turned").inclusiveMatrix();
    MQuaternion w;
    ASSERT_TRUE(child.getRotation(w, MSpace::kWorld));
    expectSame(upper(w.asMatrix()), product(eulerMatrix(r, MEulerRotation::kXYZ), parentRotation()));

    melOk("setAttr turned.rotateAxis 20 0 0");
    const double ra[3] = {20 * kPi / 180, 0, 0};
    const M3 expected = product(product(eulerMatrix(ra, MEulerRotation::kXYZ), eulerMatrix(r, MEulerRotation::kXYZ)),
                                parentRotation());
    ASSERT_TRUE(child.getRotation(w, MSpace::kWorld));
    expectSame(upper(w.asMatrix()), expected);
    expectSame(upper(pathOf("turned").inclusiveMatrix()), scaled(expected, 2.0));
}

} // namespace

// The rotation a turn starts from, and the ones getRotation answers, follow
// every way the rotate channels change after they were read: MEL on the angles
// or the order, a driver feeding them, an undo, the API. Each case starts at
// (10, 20, 30) degrees in xyz, read in both spaces and through the matrix.
TEST_F(TransformTurns, EveryWayTheRotationChangesReachesTheNextRead)
{
    struct Case {
        const char* name;
        const char* before; // run before the rotation is read
        const char* change;
        double degrees[3];
        MEulerRotation::RotationOrder order;
        bool fed; // a fed rotate refuses turns
    };
    const Case cases[] = {
        {"angles by setAttr", "", "setAttr turned.rotate 30 -20 45", {30, -20, 45}, MEulerRotation::kXYZ, false},
        {"order by setAttr", "", "setAttr turned.rotateOrder 5", {10, 20, 30}, MEulerRotation::kZYX, false},
        {"a driver moved", "createNode transform -n driver; connectAttr driver.rotate turned.rotate;",
         "setAttr driver.rotate 40 0 -10", {40, 0, -10}, MEulerRotation::kXYZ, true},
        {"an undo", "undoInfo -state on; setAttr turned.rotate 50 60 70; setAttr turned.rotate 10 20 30;", "undo",
         {50, 60, 70}, MEulerRotation::kXYZ, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        melOk("delete turned; createNode transform -n turned -p rig;");
        child.setObject(pathOf("turned"));
        ASSERT_TRUE(child.setRotation(MEulerRotation(10 * kPi / 180, 20 * kPi / 180, 30 * kPi / 180)));
        melOk(c.before);
        MQuaternion q;
        ASSERT_TRUE(child.getRotation(q, MSpace::kTransform));
        ASSERT_TRUE(child.getRotation(q, MSpace::kWorld));
        child.translation(MSpace::kWorld);
        pathOf("turned").inclusiveMatrix();

        melOk(c.change);
        const double angles[3] = {c.degrees[0] * kPi / 180, c.degrees[1] * kPi / 180, c.degrees[2] * kPi / 180};
        const M3 expected = eulerMatrix(angles, c.order);
        ASSERT_TRUE(child.getRotation(q, MSpace::kTransform));
        expectSame(upper(q.asMatrix()), expected);
        ASSERT_TRUE(child.getRotation(q, MSpace::kWorld));
        expectSame(upper(q.asMatrix()), product(expected, parentRotation()));
        expectSame(upper(pathOf("turned").inclusiveMatrix()), product(expected, parent()));
        if (c.fed) {
            melOk("disconnectAttr driver.rotate turned.rotate; delete driver;");
        }
        ASSERT_TRUE(child.rotateBy(MQuaternion(0.25, MVector(2, -1, 1)), MSpace::kTransform));
        MEulerRotation e;
        child.getRotation(e);
        const double turned[3] = {e.x, e.y, e.z};
        expectSame(eulerMatrix(turned, e.order), product(expected, rodrigues(MVector(2, -1, 1), 0.25)));
    }
}
