// Pose composition and Euler angles against matrices computed here, in the
// row-vector XYZ convention (p * M, R = RX * RY * RZ, RX applied first).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/Pose.h"

namespace quelmar {
namespace {

using Mat = std::array<std::array<double, 3>, 3>;
constexpr double kPi = std::numbers::pi;

// Points are rows, so these are the transposes of the matrices for column vectors. Row 1 of rx(90
// degrees) is {0, 0, 1}: y turns to z. In the same way ry turns z to x, and rz turns x to y.
Mat rx(double a) { return {{{1, 0, 0}, {0, std::cos(a), std::sin(a)}, {0, -std::sin(a), std::cos(a)}}}; }
Mat ry(double a) { return {{{std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)}}}; }
Mat rz(double a) { return {{{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}}}; }

// With points as rows, the left factor acts first: mul(a, b) turns by a and then by b.
Mat mul(const Mat& a, const Mat& b)
{
    // Must start at zero, because the loops add to each entry.
    Mat m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += a[i][k] * b[k][j];
    return m;
}

// Row i is where the rotation takes basis vector i: v' = q v q*.
Mat matrixOf(const qm_position& p)
{
    // Expects a unit quaternion, as the conjugate stands in for the inverse. The translation plays
    // no part. The product is written out here and not taken from the pose code, so that the tests
    // have something independent to compare with.
    const double w = p.qw, x = p.qx, y = p.qy, z = p.qz;
    Mat m{};
    for (int i = 0; i < 3; ++i) {
        // Basis vector i, whose image fills row i.
        const double v[3] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
        // t = q v (v a pure quaternion), then t q*.
        const double tw = -x * v[0] - y * v[1] - z * v[2];
        const double tx = w * v[0] + y * v[2] - z * v[1];
        const double ty = w * v[1] + z * v[0] - x * v[2];
        const double tz = w * v[2] + x * v[1] - y * v[0];
        m[i][0] = -tw * x + tx * w - ty * z + tz * y;
        m[i][1] = -tw * y + ty * w - tz * x + tx * z;
        m[i][2] = -tw * z + tz * w - tx * y + ty * x;
    }
    return m;
}

void expectNear(const Mat& a, const Mat& b, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a[i][j], b[i][j], 1e-12) << what << " [" << i << "][" << j << "]";
}

// A rotation vector has the axis as its direction and the angle in radians as its length, so one
// entry that is not zero gives a turn about that coordinate axis. The translation stays that of
// the identity.
qm_position about(int axis, double angle)
{
    qm_position p = pose::identity();
    std::array<double, 3> r{};
    r[static_cast<size_t>(axis)] = angle;
    pose::setRotationVector(p, r);
    return p;
}

// Compares for exact equality, so composing onto the identity may not round. The quaternion has
// length 1 only up to rounding, and scaling it again could change its last digits.
TEST(Pose, InitThenAddCopiesTheDeltaExactly)
{
    const qm_position delta{0.1, -2.5, 3e-9, 0.18257418583505536, 0.3651483716701107, 0.5477225575051661,
                            0.7302967433402214};
    qm_position acc = pose::identity();
    pose::compose(acc, delta);
    EXPECT_EQ(acc.tx, delta.tx);
    EXPECT_EQ(acc.ty, delta.ty);
    EXPECT_EQ(acc.tz, delta.tz);
    EXPECT_EQ(acc.qx, delta.qx);
    EXPECT_EQ(acc.qy, delta.qy);
    EXPECT_EQ(acc.qz, delta.qz);
    EXPECT_EQ(acc.qw, delta.qw);
}

// The translations are simply added. If b's were turned by a's quarter turn about x, its -1 along
// z would move to the y axis and tz would not be -1. Quarter turns about two different axes give
// different results in the two orders, so a swapped product cannot pass.
TEST(Pose, ComposeAddsTranslationsAndAppliesTheAccumulatorFirst)
{
    qm_position a = about(0, kPi / 2);
    a.tx = 1;
    qm_position b = about(1, kPi / 2);
    b.tx = 2;
    b.tz = -1;
    // Works on a copy, because compose writes its result into the first argument and a is needed
    // again below.
    qm_position ab = a;
    pose::compose(ab, b);
    EXPECT_EQ(ab.tx, 3.0);
    EXPECT_EQ(ab.tz, -1.0);
    expectNear(matrixOf(ab), mul(rx(kPi / 2), ry(kPi / 2)), "x then y");
    qm_position ba = b;
    pose::compose(ba, a);
    expectNear(matrixOf(ba), mul(ry(kPi / 2), rx(kPi / 2)), "y then x");
}

TEST(Pose, RotationVectorTurnsAboutItsAxisByItsLength)
{
    expectNear(matrixOf(about(2, 0.3)), rz(0.3), "0.3 about z");
    // A vector of length 0 has no direction, so dividing by its length would give NaN. It has to
    // come out as exactly no turn.
    const qm_position still = about(1, 0.0);
    EXPECT_EQ(still.qw, 1.0);
    EXPECT_EQ(still.qy, 0.0);
}

struct Angles {
    double x, y, z;
};

class EulerXYZ : public testing::TestWithParam<Angles> {};

// Checks the composed rotation against the matrices first, so that a wrong angle below points to
// the extraction and not to the composing.
TEST_P(EulerXYZ, GivesBackTheAnglesOfRxRyRz)
{
    const Angles a = GetParam();
    qm_position q = about(0, a.x);
    pose::compose(q, about(1, a.y));
    pose::compose(q, about(2, a.z));
    expectNear(matrixOf(q), mul(mul(rx(a.x), ry(a.y)), rz(a.z)), "composed rotation");

    std::array<double, 3> e{};
    // Takes a pointer to qx and reads four values from it, so qx, qy, qz and qw must lie next to
    // each other in this order.
    ASSERT_TRUE(pose::eulerXYZ(&q.qx, e));
    EXPECT_NEAR(e[0], a.x, 1e-12);
    EXPECT_NEAR(e[1], a.y, 1e-12);
    EXPECT_NEAR(e[2], a.z, 1e-12);
}

// Each y lies strictly within 90 degrees and each x and z within 180. Outside these ranges the
// same rotation has another set of angles, and comparing with the input would fail although the
// result was right.
INSTANTIATE_TEST_SUITE_P(Cases, EulerXYZ,
                         testing::Values(Angles{0.6, 0, 0}, Angles{0, -0.5, 0}, Angles{0, 0, 1.2},
                                         Angles{0.3, -0.4, 0.5}, Angles{-2.5, 1.2, 3.0}, Angles{3.1, -1.5, -3.1},
                                         Angles{0, 0, 0}));

// With y at 90 degrees the x and z turns act about the same line, so only one combined angle can
// be told. For +90 it is 0.4 - 0.3 = 0.1 and for -90 it is 0.4 + 0.3 = 0.7. All of it goes to x,
// and z is set to exactly 0.
TEST(EulerXYZGimbal, AtNinetyDegreesAboutYTheWholeTurnGoesToX)
{
    for (const double y : {kPi / 2, -kPi / 2}) {
        qm_position q = about(0, 0.4);
        pose::compose(q, about(1, y));
        pose::compose(q, about(2, 0.3));
        std::array<double, 3> e{};
        ASSERT_TRUE(pose::eulerXYZ(&q.qx, e));
        EXPECT_NEAR(e[1], y, 1e-6);
        EXPECT_EQ(e[2], 0.0);
        // Compares rotations, because the angles that come back are not the ones that were put in.
        expectNear(mul(mul(rx(e[0]), ry(e[1])), rz(e[2])), matrixOf(q), "rebuilt from the angles");
    }
}

TEST(EulerXYZQuaternion, IsNormalisedFirstAndAZeroOneIsRefused)
{
    // A turn of 0.6 about x has the half angle 0.3; both parts are doubled, so the quaternion has
    // length 2.
    const double twice[4] = {2 * std::sin(0.3), 0, 0, 2 * std::cos(0.3)};
    std::array<double, 3> e{};
    ASSERT_TRUE(pose::eulerXYZ(twice, e));
    EXPECT_NEAR(e[0], 0.6, 1e-12);
    const double zero[4] = {0, 0, 0, 0};
    EXPECT_FALSE(pose::eulerXYZ(zero, e));
    // The array still held 0.6 from the call before, so this shows that a refusal sets the angles
    // to 0 and does not leave old ones behind.
    EXPECT_EQ(e, (std::array<double, 3>{0, 0, 0}));
    const double nan[4] = {0, 0, 0, std::nan("")};
    EXPECT_FALSE(pose::eulerXYZ(nan, e));
}

} // namespace
} // namespace quelmar
