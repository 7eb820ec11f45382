/*
 * Checks quaternions as rotations, building them from an angle and axis, a pair of directions, a
 * matrix or Euler angles, and comparing what they do to vectors and matrices. Products follow the
 * row-vector convention of the matrices, so the left factor turns first. Two rules run through the
 * tests: length and overall sign do not change the rotation a quaternion stands for, and input
 * without a usable direction yields identity rather than NaN or an arbitrary turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include "test_math_support.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Sine and cosine of 45 degrees, the half angle of a quarter turn, hence both nonzero components
// of the quarter-turn quaternions below.
const double kHalfSqrt2 = std::sqrt(0.5);

TEST(MathQuaternion, QuarterTurnAboutZTurnsXIntoY)
{
    const MQuaternion q(kPi / 2, MVector::zAxis);
    EXPECT_TRUE(equivalent(q, MQuaternion(0, 0, kHalfSqrt2, kHalfSqrt2)));
    EXPECT_TRUE(equivalent(MVector::xAxis * q.asMatrix(), MVector::yAxis));
    EXPECT_TRUE(equivalent(q.asMatrix(), rotateZMatrix(kPi / 2)));
    EXPECT_EQ(MQuaternion(), MQuaternion::identity);
    EXPECT_EQ(MQuaternion::identity, MQuaternion(0, 0, 0, 1));
}

TEST(MathQuaternion, ProductAppliesTheLeftRotationFirst)
{
    const MQuaternion aboutX(kPi / 2, MVector::xAxis);
    const MQuaternion aboutZ(kPi / 2, MVector::zAxis);
    // +x: unchanged by the turn about x, then turned into +y by the turn about z.
    EXPECT_TRUE(equivalent(MVector::xAxis.rotateBy(aboutX * aboutZ), MVector::yAxis));
    // The other order: +x -> +y (about z), then +y -> +z (about x).
    EXPECT_TRUE(equivalent(MVector::xAxis.rotateBy(aboutZ * aboutX), MVector::zAxis));

    struct Case {
        MQuaternion a, b;
    };
    // The last pair has lengths 2 and 1.5, so the product has length 3. Its matrix matches the
    // product of the two matrices only if asMatrix allows for length.
    const Case cases[] = {
        {aboutX, aboutZ},
        {MQuaternion(0.3, MVector(1, 2, 3)), MQuaternion(-1.9, MVector(-2, 0.5, 1))},
        {MQuaternion(2.5, MVector::yAxis), MQuaternion(0.1, MVector(1, 1, 0))},
        {MQuaternion(0, 0, 2, 0), MQuaternion(1, 1, 0, 0.5)},  // not unit length
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(equivalent((c.a * c.b).asMatrix(), c.a.asMatrix() * c.b.asMatrix()));
        MQuaternion q = c.a;
        q *= c.b;
        EXPECT_EQ(q, c.a * c.b);
    }
}

TEST(MathQuaternion, GetAxisAngle)
{
    struct Case {
        const char* name;
        MQuaternion q;
        bool hasAxis;
        MVector axis;
        double angle;
    };
    // A quaternion stores half angles, so 30 degrees needs the sine and cosine of 15 degrees, pi /
    // 12.
    const double s30 = std::sin(kPi / 12), c30 = std::cos(kPi / 12);
    // The angle is not folded to half a turn or less. For (0, -h, 0, -h), with h the square root
    // of one half, the vector part points along -y and the negative w puts the half angle at 135
    // degrees, giving 270 degrees about -y rather than 90 about +y. A w of -1 with no vector part
    // still reports angle 0, not a full turn.
    const Case cases[] = {
        {"identity", MQuaternion::identity, false, MVector::zero, 0},
        {"full turn", MQuaternion(0, 0, 0, -1), false, MVector::zero, 0},
        {"zero quaternion", MQuaternion(0, 0, 0, 0), false, MVector::zero, 0},
        {"too small to have a direction", MQuaternion(1e-11, 0, 0, 1), false, MVector::zero, 0},
        {"small but real", MQuaternion(1e-8, 0, 0, 1), true, MVector::xAxis, 2e-8},
        {"quarter turn about z", MQuaternion(0, 0, kHalfSqrt2, kHalfSqrt2), true, MVector::zAxis, kPi / 2},
        {"three quarters about -y", MQuaternion(0, -kHalfSqrt2, 0, -kHalfSqrt2), true, MVector::yNegAxis,
         3 * kPi / 2},
        {"30 degrees, not unit length", MQuaternion(0, 0, 2 * s30, 2 * c30), true, MVector::zAxis, kPi / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 9s are markers: axis and angle must be overwritten even when the call returns false.
        MVector axis(9, 9, 9);
        double angle = 9;
        EXPECT_EQ(c.q.getAxisAngle(axis, angle), c.hasAxis);
        EXPECT_TRUE(equivalent(axis, c.axis));
        EXPECT_NEAR(angle, c.angle, 1e-12);
    }
}

TEST(MathQuaternion, AxisAngleRoundTrip)
{
    const MVector axes[] = {MVector::xAxis, {1, 2, 3}, {-0.3, 0.1, -2}};
    // 5.5 is beyond pi, so w is negative; the same angle must come back, not 2 pi - 5.5 about the
    // opposite axis.
    const double angles[] = {0.25, kPi / 2, 3.0, 5.5};
    for (const MVector& axis : axes) {
        for (double angle : angles) {
            const MQuaternion q(angle, axis);
            MVector outAxis;
            double outAngle = 0;
            ASSERT_TRUE(q.getAxisAngle(outAxis, outAngle));
            EXPECT_TRUE(equivalent(outAxis, axis.normal()));
            EXPECT_NEAR(outAngle, angle, 1e-12);
            EXPECT_TRUE(equivalent(MQuaternion().setAxisAngle(outAxis, outAngle), q));
        }
    }
}

TEST(MathQuaternion, AxisWithoutDirectionGivesNoTurn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const MVector axes[] = {MVector::zero, {1e-12, 0, 0}, {nan, 0, 1}};
    for (const MVector& axis : axes) {
        // Starting from a quaternion that is not identity shows that setAxisAngle resets it,
        // instead of leaving the old value when the axis is unusable.
        MQuaternion q(0.1, 0.2, 0.3, 0.9);
        q.setAxisAngle(axis, 1.0);
        EXPECT_EQ(q, MQuaternion::identity) << ::testing::PrintToString(axis);
    }
    // Scaling an axis by per-axis gains: a turn about y with the y gain at 0 vanishes,
    // and a rounding-noise remainder on the other axes does not become a turn.
    MVector axis;
    double angle = 0;
    ASSERT_TRUE(MQuaternion(0.5, MVector(1e-17, 1, -1e-17)).getAxisAngle(axis, angle));
    const MVector gained(axis.x * 1, axis.y * 0, axis.z * 1);
    // What remains is about (1e-17, 0, -1e-17). Normalizing it without a length check would
    // produce a full 0.5 radian turn about a diagonal axis.
    EXPECT_EQ(MQuaternion().setAxisAngle(gained, angle), MQuaternion::identity);
    // A real component keeps the whole angle about what is left of the axis.
    EXPECT_TRUE(equivalent(MQuaternion().setAxisAngle(MVector(0.6, 0, 0), 0.5), MQuaternion(0.5, MVector::xAxis)));
}

TEST(MathQuaternion, FromOneDirectionToAnother)
{
    struct Case {
        const char* name;
        MVector from, to;
    };
    // For opposite directions the cross product is zero and any perpendicular axis will do for the
    // half turn. The loop therefore checks where the vector ends up, not which axis was chosen.
    const Case cases[] = {
        {"x to y", MVector::xAxis, MVector::yAxis},
        {"same", {1, 2, 3}, {2, 4, 6}},
        {"opposite x", MVector::xAxis, MVector::xNegAxis},
        {"opposite general", {1, 2, 3}, {-1, -2, -3}},
        {"general", {1, -1, 0.5}, {0.2, 3, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MQuaternion q(c.from, c.to);
        EXPECT_NEAR(q.norm(), 1.0, 1e-12);
        EXPECT_TRUE(equivalent(c.from.normal().rotateBy(q), c.to.normal()));
    }
    EXPECT_TRUE(equivalent(MQuaternion(MVector::xAxis, MVector::yAxis), MQuaternion(kPi / 2, MVector::zAxis)));
    EXPECT_EQ(MQuaternion(MVector::zero, MVector::xAxis), MQuaternion::identity);
}

TEST(MathQuaternion, RotationOfAMatrixWithScaleShearOrMirror)
{
    // Every case in the table must give back this rotation, whatever is multiplied around it.
    const MQuaternion r(1.2, MVector(1, -2, 0.5));
    MMatrix shear;
    // The shear adds some x to row 1, and some x and y to row 2, but leaves row 0 alone.
    // Recovering r therefore means keeping the direction of row 0, removing its share from row 1,
    // and deriving the third axis last. A method that treats the three rows evenly would give
    // another rotation.
    shear(1, 0) = 0.4;
    shear(2, 0) = -0.3;
    shear(2, 1) = 0.7;
    struct Case {
        const char* name;
        MMatrix m;
    };
    // A mirrored or collapsed z does not matter when the third axis is the cross product of the
    // first two. A collapsed x or y is likewise fixed by the two axes that remain.
    const Case cases[] = {
        {"pure rotation", r.asMatrix()},
        {"scale", scaleMatrix(2, 3, 4) * r.asMatrix()},
        {"uniform scale after rotation", r.asMatrix() * scaleMatrix(5, 5, 5)},
        {"shear", scaleMatrix(2, 0.5, 3) * shear * r.asMatrix()},
        {"translation does not count", scaleMatrix(2, 3, 4) * r.asMatrix() * translateMatrix(7, 8, 9)},
        {"mirror on z", scaleMatrix(1, 1, -2) * r.asMatrix()},
        {"collapsed x", scaleMatrix(0, 1, 1) * r.asMatrix()},
        {"collapsed y", scaleMatrix(1, 0, 1) * r.asMatrix()},
        {"collapsed z", scaleMatrix(1, 1, 0) * r.asMatrix()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MQuaternion q;
        q = c.m;
        EXPECT_NEAR(q.norm(), 1.0, 1e-12);
        EXPECT_TRUE(equivalent(q, r));
    }
    // Two axes collapsed: the one left keeps its direction.
    MQuaternion q;
    q = scaleMatrix(0, 3, 0) * r.asMatrix();
    // With only y left, the spin about it is undetermined, so just the direction of y is compared
    // and not the whole quaternion.
    EXPECT_TRUE(equivalent(MVector::yAxis.rotateBy(q), MVector::yAxis.rotateBy(r)));
    q = MMatrix() * 0.0;
    EXPECT_EQ(q, MQuaternion::identity);
}

TEST(MathQuaternion, InverseConjugateAndNormal)
{
    const MQuaternion q(0.8, MVector(0.3, -1, 2));
    EXPECT_TRUE(equivalent(q * q.inverse(), MQuaternion::identity));
    EXPECT_TRUE(equivalent(q.inverse() * q, MQuaternion::identity));
    EXPECT_TRUE(equivalent(q.inverse(), q.conjugate()));
    EXPECT_TRUE(equivalent(q.inverse().asMatrix(), q.asMatrix().inverse()));

    // At length 3 the conjugate is no longer the inverse: q times its conjugate has w = 9. The
    // inverse must divide by the squared length, which leaves it at length 1/3.
    const MQuaternion scaled = q * 3.0;
    EXPECT_TRUE(equivalent(scaled.asMatrix(), q.asMatrix()));
    EXPECT_TRUE(equivalent(scaled * scaled.inverse(), MQuaternion::identity));
    EXPECT_TRUE(equivalent(scaled.normal(), q));
    // A zero quaternion has no length to divide by, so all three calls fall back to identity.
    EXPECT_EQ(MQuaternion(0, 0, 0, 0).normal(), MQuaternion::identity);
    EXPECT_EQ(MQuaternion(0, 0, 0, 0).inverse(), MQuaternion::identity);
    EXPECT_EQ(MQuaternion(0, 0, 0, 0).asMatrix(), MMatrix::identity);
}

TEST(MathQuaternion, EquivalenceAcceptsTheNegatedQuaternion)
{
    const MQuaternion q(0.8, MVector(0.3, -1, 2));
    EXPECT_TRUE(q.isEquivalent(-q));
    EXPECT_NE(q, -q);
    EXPECT_FALSE(q.isEquivalent(q.inverse()));
    // Shifts of 0.5e-10 and 5e-10 in one component bracket the default tolerance.
    EXPECT_TRUE(q.isEquivalent(MQuaternion(q.x + 0.5e-10, q.y, q.z, q.w)));
    EXPECT_FALSE(q.isEquivalent(MQuaternion(q.x + 5e-10, q.y, q.z, q.w)));
}

TEST(MathQuaternion, EulerConversion)
{
    const MEulerRotation e = MQuaternion(kPi / 2, MVector::zAxis).asEulerRotation();
    EXPECT_EQ(e.order, MEulerRotation::kXYZ);
    EXPECT_TRUE(equivalent(e.asVector(), MVector(0, 0, kPi / 2)));
    // The middle angle, -0.4, lies within a quarter turn of zero, so the decomposition returns
    // these angles and not the alternate triple for the same rotation.
    const MEulerRotation general(0.3, -0.4, 1.1);
    MQuaternion q;
    q = general;
    EXPECT_TRUE(equivalent(q.asEulerRotation(), general));
}

TEST(MathQuaternion, SlerpFollowsTheShorterArc)
{
    const MQuaternion quarter(kPi / 2, MVector::zAxis);
    EXPECT_TRUE(equivalent(slerp(MQuaternion::identity, quarter, 0.5), MQuaternion(kPi / 4, MVector::zAxis)));
    // The negated quarter turn is the same rotation, but its dot product with identity is
    // negative. Interpolating without flipping the sign would take the long way and reach 135
    // degrees backwards at the midpoint instead of 45 forwards.
    EXPECT_TRUE(equivalent(slerp(MQuaternion::identity, -quarter, 0.5), MQuaternion(kPi / 4, MVector::zAxis)));
    EXPECT_TRUE(equivalent(slerp(MQuaternion::identity, quarter, 0.0), MQuaternion::identity));
    EXPECT_TRUE(equivalent(slerp(MQuaternion::identity, quarter, 1.0), quarter));
    // Equal ends make the angle between them zero, where the usual slerp weights divide by its
    // sine; the result must still be the input.
    EXPECT_TRUE(equivalent(slerp(quarter, quarter, 0.3), quarter));
}

}  // namespace
