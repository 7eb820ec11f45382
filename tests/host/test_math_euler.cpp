#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <latch>
#include <numbers>
#include <thread>
#include <vector>

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include "test_math_support.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct OrderAxes {
    MEulerRotation::RotationOrder order;
    unsigned int first, middle, last;
};

const OrderAxes kOrderAxes[] = {
    {MEulerRotation::kXYZ, 0, 1, 2}, {MEulerRotation::kYZX, 1, 2, 0}, {MEulerRotation::kZXY, 2, 0, 1},
    {MEulerRotation::kXZY, 0, 2, 1}, {MEulerRotation::kYXZ, 1, 0, 2}, {MEulerRotation::kZYX, 2, 1, 0},
};

MMatrix axisMatrix(unsigned int axis, double angle)
{
    return MQuaternion(angle, axis == 0 ? MVector::xAxis : (axis == 1 ? MVector::yAxis : MVector::zAxis)).asMatrix();
}

TEST(MathEuler, OrderNamesTheAxesInTheOrderTheyApply)
{
    const MVector angles(0.3, -0.7, 1.9);
    for (const OrderAxes& c : kOrderAxes) {
        SCOPED_TRACE(c.order);
        const MEulerRotation e(angles, c.order);
        const MMatrix expected = axisMatrix(c.first, angles[c.first]) * axisMatrix(c.middle, angles[c.middle]) *
                                 axisMatrix(c.last, angles[c.last]);
        EXPECT_TRUE(equivalent(e.asMatrix(), expected));
        EXPECT_TRUE(equivalent(e.asQuaternion().asMatrix(), expected));
    }
    // Default order XYZ; each single-axis turn follows the right hand.
    EXPECT_EQ(MEulerRotation().order, MEulerRotation::kXYZ);
    EXPECT_TRUE(equivalent(MVector::xAxis * MEulerRotation(0, 0, kPi / 2).asMatrix(), MVector::yAxis));
    EXPECT_TRUE(equivalent(MVector::yAxis * MEulerRotation(kPi / 2, 0, 0).asMatrix(), MVector::zAxis));
    EXPECT_TRUE(equivalent(MVector::zAxis * MEulerRotation(0, kPi / 2, 0).asMatrix(), MVector::xAxis));
}

// The angles of one round trip: first, middle and last in the order's terms.
struct Triple {
    double first, middle, last;
};

// Plain angles, and the middle axis at, next to and near gimbal lock (+-90
// degrees), where the first and last axes line up.
std::vector<Triple> roundTripTriples()
{
    const double middles[] = {0.0,           0.4,          -1.2,          kPi / 2,       -kPi / 2,
                              kPi / 2 - 1e-7, -kPi / 2 + 1e-7, kPi / 2 - 1e-3, kPi / 2 + 1e-9, -kPi / 2 - 1e-13};
    const double outers[][2] = {{0.0, 0.0}, {0.5, -0.25}, {-2.9, 3.0}, {3.1, 1.6}, {-1.0, -3.1}};
    std::vector<Triple> out;
    for (double middle : middles)
        for (const auto& outer : outers) out.push_back({outer[0], middle, outer[1]});
    return out;
}

TEST(MathEuler, MatrixRoundTripInEveryOrder)
{
    for (const OrderAxes& c : kOrderAxes) {
        for (const Triple& t : roundTripTriples()) {
            MVector angles;
            angles[c.first] = t.first;
            angles[c.middle] = t.middle;
            angles[c.last] = t.last;
            const MEulerRotation e(angles, c.order);
            SCOPED_TRACE(::testing::PrintToString(e));

            const MEulerRotation back = MEulerRotation::decompose(e.asMatrix(), c.order);
            EXPECT_EQ(back.order, c.order);
            EXPECT_TRUE(equivalent(back.asMatrix(), e.asMatrix(), 1e-12));
            EXPECT_LE(std::fabs(back[c.middle]), kPi / 2);
            if (std::fabs(t.middle) < kPi / 2 - 1e-4) {
                // Away from gimbal lock the angles in range come back themselves.
                EXPECT_TRUE(equivalent(back, e, 1e-12));
            }
            // Scale does not change the angles.
            const MEulerRotation scaled = MEulerRotation::decompose(scaleMatrix(2, 0.5, 3) * e.asMatrix(), c.order);
            EXPECT_TRUE(equivalent(scaled.asMatrix(), e.asMatrix(), 1e-12));
        }
    }
}

TEST(MathEuler, GimbalLockPutsTheWholeTurnOnTheFirstAxis)
{
    for (const OrderAxes& c : kOrderAxes) {
        SCOPED_TRACE(c.order);
        for (double middle : {kPi / 2, -kPi / 2}) {
            MVector angles;
            angles[c.first] = 0.4;
            angles[c.middle] = middle;
            angles[c.last] = 0.3;
            const MEulerRotation e(angles, c.order);
            const MEulerRotation back = MEulerRotation::decompose(e.asMatrix(), c.order);
            EXPECT_EQ(back[c.last], 0.0);
            EXPECT_NEAR(back[c.middle], middle, 1e-12);
            EXPECT_TRUE(equivalent(back.asMatrix(), e.asMatrix(), 1e-12));
        }
    }
}

TEST(MathEuler, ReorderKeepsTheRotation)
{
    const MEulerRotation e(0.3, -1.1, 2.0, MEulerRotation::kYZX);
    for (const OrderAxes& c : kOrderAxes) {
        const MEulerRotation r = e.reorder(c.order);
        EXPECT_EQ(r.order, c.order);
        EXPECT_TRUE(equivalent(r.asMatrix(), e.asMatrix()));
    }
    MEulerRotation it = e;
    it.reorderIt(MEulerRotation::kZXY);
    EXPECT_EQ(it, e.reorder(MEulerRotation::kZXY));
}

TEST(MathEuler, InverseAndComposition)
{
    for (const OrderAxes& c : kOrderAxes) {
        SCOPED_TRACE(c.order);
        const MEulerRotation e(0.3, -1.1, 2.0, c.order);
        EXPECT_TRUE(equivalent((e.asMatrix() * e.inverse().asMatrix()), MMatrix::identity));
        EXPECT_TRUE((e * e.inverse()).isZero(1e-12));
        const MEulerRotation other(-0.5, 0.2, 0.9, MEulerRotation::kZYX);
        const MEulerRotation product = e * other;
        EXPECT_EQ(product.order, c.order);
        EXPECT_TRUE(equivalent(product.asMatrix(), e.asMatrix() * other.asMatrix()));
        EXPECT_TRUE(equivalent((e * other.asQuaternion()).asMatrix(), e.asMatrix() * other.asMatrix()));
    }
    EXPECT_EQ(MEulerRotation(1, 2, 3, MEulerRotation::kXYZ).inverse(), MEulerRotation(-1, -2, -3, MEulerRotation::kZYX));
}

TEST(MathEuler, ArithmeticIsComponentWiseInThisOrder)
{
    const MEulerRotation a(0.1, 0.2, 0.3);
    const MEulerRotation b(1, 2, 3);
    EXPECT_EQ(a + b, MEulerRotation(1.1, 2.2, 3.3));
    EXPECT_TRUE(equivalent(b - a, MEulerRotation(0.9, 1.8, 2.7)));
    EXPECT_EQ(-a, MEulerRotation(-0.1, -0.2, -0.3));
    EXPECT_EQ(a * 2.0, MEulerRotation(0.2, 0.4, 0.6));
    // The other operand is reordered first (angles in range come back themselves).
    const MEulerRotation inRange(0.4, -0.5, 0.6);
    const MEulerRotation c = inRange.reorder(MEulerRotation::kZXY);
    ASSERT_EQ(c.order, MEulerRotation::kZXY);
    EXPECT_TRUE(equivalent(a + c, MEulerRotation(0.5, -0.3, 0.9)));
    EXPECT_TRUE(equivalent(a - c, MEulerRotation(-0.3, 0.7, -0.3)));
}

TEST(MathEuler, BoundAlternateAndClosestSolutions)
{
    const MEulerRotation wide(7.0, -4.0, 3.5);
    const MEulerRotation bounded = wide.bound();
    EXPECT_TRUE(equivalent(bounded, MEulerRotation(7.0 - 2 * kPi, -4.0 + 2 * kPi, 3.5 - 2 * kPi)));
    EXPECT_TRUE(equivalent(bounded.asMatrix(), wide.asMatrix()));

    for (const OrderAxes& c : kOrderAxes) {
        const MEulerRotation e(0.3, -1.1, 2.0, c.order);
        const MEulerRotation alt = e.alternateSolution();
        EXPECT_FALSE(alt.isEquivalent(e));
        EXPECT_TRUE(equivalent(alt.asMatrix(), e.asMatrix()));
    }

    // Near an angle wound past a full turn, the decomposition is brought back there.
    const MEulerRotation target(2 * kPi + 0.1, 0.2, -2 * kPi);
    const MEulerRotation principal(0.1, 0.2, 0.0);
    EXPECT_TRUE(equivalent(principal.closestSolution(target), MEulerRotation(2 * kPi + 0.1, 0.2, -2 * kPi)));
    // The alternate triple is taken when it is the nearer one.
    const MEulerRotation flipped(kPi - 0.1, kPi - 1.4, kPi + 0.2);
    EXPECT_TRUE(equivalent(MEulerRotation(-0.1, 1.4, 0.2).closestSolution(flipped), flipped));
    // An angle exactly half a turn from its goal is a tie between two whole
    // turns: it goes to the one away from zero (as std::round does), so 0 toward
    // +-pi becomes +-2 pi. The alternate triple (pi, pi, pi) is 2 pi away then.
    struct Tie {
        double goal;
        double expected;
    };
    for (const Tie& t : {Tie{kPi, 2 * kPi}, Tie{-kPi, -2 * kPi}}) {
        SCOPED_TRACE(t.goal);
        const MEulerRotation nearest = MEulerRotation(0, 0, 0).closestSolution(MEulerRotation(t.goal, 0, 0));
        EXPECT_EQ(nearest.x, t.expected);
        EXPECT_EQ(nearest.y, 0.0);
        EXPECT_EQ(nearest.z, 0.0);
    }
}

// A quaternion of any length and either sign names one rotation. The quaternions
// are written out from half angles: a turn by t about z is (0, 0, sin t/2,
// cos t/2), and RX(a) then RY(b) is qy (x) qx = (sx cy, cx sy, -sx sy, cx cy).
TEST(MathEuler, AQuaternionOfAnyLengthGivesItsAngles)
{
    const double sx = std::sin(0.15), cx = std::cos(0.15), sy = std::sin(0.2), cy = std::cos(0.2);
    const MQuaternion aboutZ(0, 0, std::sin(0.25), std::cos(0.25));
    const MQuaternion xThenY(sx * cy, cx * sy, -sx * sy, cx * cy);
    struct Case {
        const char* name;
        MQuaternion q;
        double scale;
        MEulerRotation expected;
    };
    const Case cases[] = {
        {"z, four times as long", aboutZ, 4.0, {0, 0, 0.5}},
        {"z, negated, zyx", aboutZ, -1.0, {0, 0, 0.5, MEulerRotation::kZYX}},
        {"x then y, a quarter as long", xThenY, 0.25, {0.3, 0.4, 0}},
        {"x then y, negated and doubled", xThenY, -2.0, {0.3, 0.4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MQuaternion q(c.q.x * c.scale, c.q.y * c.scale, c.q.z * c.scale, c.q.w * c.scale);
        MEulerRotation e;
        e.setValue(q, c.expected.order);
        EXPECT_TRUE(e.isEquivalent(c.expected, 1e-12)) << e.x << " " << e.y << " " << e.z;
        MEulerRotation assigned(0, 0, 0, c.expected.order);
        assigned = q;
        EXPECT_TRUE(assigned.isEquivalent(c.expected, 1e-12));
        if (c.expected.order == MEulerRotation::kXYZ) {
            EXPECT_TRUE(q.asEulerRotation().isEquivalent(c.expected, 1e-12));
        }
    }
}

// Conversions on two threads at once, each alternating between two rotations
// (a conversion may keep what it last made): every answer is the turn's own
// half-angle quaternion, (sin t/2 along the axis, cos t/2).
TEST(MathEuler, ConversionsOnTwoThreadsKeepTheirOwnAnswers)
{
    struct Turn {
        MEulerRotation euler;
        MQuaternion expected;
    };
    std::latch started(2); // both convert at the same time
    const auto convert = [&started](const Turn (&turns)[2], int* wrong) {
        started.arrive_and_wait();
        for (int i = 0; i < 200000; ++i) {
            const Turn& t = turns[i % 2];
            const MQuaternion q = t.euler.asQuaternion();
            if (!(std::fabs(q.x - t.expected.x) < 1e-15 && std::fabs(q.y - t.expected.y) < 1e-15 &&
                  std::fabs(q.z - t.expected.z) < 1e-15 && std::fabs(q.w - t.expected.w) < 1e-15))
                ++*wrong;
        }
    };
    const Turn first[2] = {{{0.3, 0, 0}, {std::sin(0.15), 0, 0, std::cos(0.15)}},
                           {{0, 0.7, 0}, {0, std::sin(0.35), 0, std::cos(0.35)}}};
    const Turn second[2] = {{{0, 0, -0.4, MEulerRotation::kZYX}, {0, 0, std::sin(-0.2), std::cos(-0.2)}},
                            {{0, 0.7, 0, MEulerRotation::kYZX}, {0, std::sin(0.35), 0, std::cos(0.35)}}};
    int wrongFirst = 0, wrongSecond = 0;
    std::thread other(convert, std::cref(second), &wrongSecond);
    convert(first, &wrongFirst);
    other.join();
    EXPECT_EQ(wrongFirst, 0);
    EXPECT_EQ(wrongSecond, 0);
}

TEST(MathEuler, AssignmentKeepsTheOrder)
{
    MEulerRotation e(0, 0, 0, MEulerRotation::kZYX);
    const MQuaternion q(0.7, MVector(1, 2, -1));
    e = q;
    EXPECT_EQ(e.order, MEulerRotation::kZYX);
    EXPECT_TRUE(equivalent(e.asMatrix(), q.asMatrix()));
    e = MEulerRotation(0.1, 0.2, 0.3, MEulerRotation::kXYZ).asMatrix();
    EXPECT_EQ(e.order, MEulerRotation::kZYX);
    EXPECT_TRUE(equivalent(e.asMatrix(), MEulerRotation(0.1, 0.2, 0.3).asMatrix()));
    EXPECT_TRUE(MEulerRotation(1, 2, 3).isEquivalent(MEulerRotation(1, 2, 3 + 0.5e-10)));
    EXPECT_FALSE(MEulerRotation(1, 2, 3).isEquivalent(MEulerRotation(1, 2, 3, MEulerRotation::kZYX)));
}

}  // namespace
