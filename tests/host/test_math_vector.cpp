/*
 * Checks the arithmetic of the Maya vector, point and float types against small inputs whose
 * results can be worked out by hand. Many of the tests walk a local table of cases, and each
 * builds its own values, so no state passes between them and they can run in any order. Results
 * that are exact in binary are mostly compared with EXPECT_EQ, while those that go through sines
 * or decimal fractions use equivalent() or a tolerance. For points the two differ in meaning as
 * well: equality looks at the stored x, y, z and w, equivalence at the position they describe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include "test_math_support.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The operand stands on the left as a row, so a point with w = 1 picks up the matrix's fourth row,
// while a vector is multiplied by the upper 3x3 part alone.
TEST(MathRowVectors, PointsTakeTranslationVectorsDoNot)
{
    struct Case {
        const char* name;
        MMatrix m;
        MPoint point;
        MPoint movedPoint;
        MVector vector;
        MVector movedVector;
    };
    // In a product of matrices the left factor acts first. "move then turn" takes (1, 0, 0) to (2,
    // 0, 0) and then to (0, 2, 0); the other order would give (1, 1, 0). "scale then move" takes
    // the point to (2, 3, 4) and then to (12, 3, 4), while the vector stops at (2, 3, 4).
    const Case cases[] = {
        {"translation", translateMatrix(1, 2, 3), {1, 1, 1}, {2, 3, 4}, {1, 1, 1}, {1, 1, 1}},
        {"rotate z +90", rotateZMatrix(kPi / 2), {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {"scale then move", scaleMatrix(2, 3, 4) * translateMatrix(10, 0, 0), {1, 1, 1}, {12, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {"move then turn", translateMatrix(1, 0, 0) * rotateZMatrix(kPi / 2), {1, 0, 0}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(equivalent(c.point * c.m, c.movedPoint));
        EXPECT_TRUE(equivalent(c.vector * c.m, c.movedVector));
    }
}

TEST(MathRowVectors, HomogeneousPointTimesMatrixKeepsW)
{
    const MPoint p = MPoint(1, 2, 3, 2) * translateMatrix(1, 1, 1);
    // The translation row is weighted by w: the cartesian point (0.5, 1, 1.5) moves by (1, 1, 1).
    EXPECT_EQ(p, MPoint(3, 4, 5, 2));
    // Equivalence is judged after dividing by w: 3/2, 4/2 and 5/2 give (1.5, 2, 2.5).
    EXPECT_TRUE(equivalent(p, MPoint(1.5, 2, 2.5)));
}

TEST(MathVector, ProductsAndLength)
{
    struct Case {
        MVector a, b;
        double dot;
        MVector cross;
    };
    // Between two vectors * is the dot product and ^ the cross product. For (1, 2, 3) and (4, 5,
    // 6) these are 4 + 10 + 18 = 32 and (12 - 15, 12 - 6, 5 - 8) = (-3, 6, -3). The last row is a
    // parallel pair, whose cross product is exactly zero.
    const Case cases[] = {
        {MVector::xAxis, MVector::yAxis, 0, MVector::zAxis},
        {MVector::yAxis, MVector::zAxis, 0, MVector::xAxis},
        {MVector::zAxis, MVector::xAxis, 0, MVector::yAxis},
        {{1, 2, 3}, {4, 5, 6}, 32, {-3, 6, -3}},
        {{1, 2, 3}, {2, 4, 6}, 28, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.a * c.b, c.dot);
        EXPECT_EQ((c.a ^ c.b), c.cross);
    }
    EXPECT_DOUBLE_EQ(MVector(3, 4, 12).length(), 13.0);
    EXPECT_EQ(MVector(1, 2, 3) * 2.0, MVector(2, 4, 6));
    EXPECT_EQ(2.0 * MVector(1, 2, 3), MVector(2, 4, 6));
    EXPECT_EQ(MVector(2, 4, 6) / 2.0, MVector(1, 2, 3));
    EXPECT_EQ(-MVector(1, -2, 3), MVector(-1, 2, -3));
    MVector v(1, 2, 3);
    v[1] = 7;
    EXPECT_EQ(v, MVector(1, 7, 3));
    double out[3];
    v.get(out);
    EXPECT_EQ(MVector(out), v);
}

// A zero vector has no direction: normalize() reports kInvalidParameter and leaves it unchanged,
// and normal(), which has no status to return, gives the zero vector back instead of NaN.
TEST(MathVector, NormalizeRefusesTheZeroVector)
{
    MVector v(0, 3, 4);
    EXPECT_EQ(v.normalize(), MStatus::kSuccess);
    EXPECT_TRUE(equivalent(v, MVector(0, 0.6, 0.8)));

    MVector zero;
    EXPECT_EQ(zero.normalize(), MStatus::kInvalidParameter);
    EXPECT_EQ(zero, MVector::zero);
    EXPECT_EQ(MVector::zero.normal(), MVector::zero);
    EXPECT_TRUE(equivalent(MVector(0, 0, 5).normal(), MVector::zAxis));
}

TEST(MathVector, Angle)
{
    struct Case {
        MVector a, b;
        double angle;
    };
    // Lengths must cancel out (the axis times 3 still gives 0), and a zero vector yields an angle
    // of 0 and not NaN.
    const Case cases[] = {
        {MVector::xAxis, MVector::xAxis * 3, 0},
        {MVector::xAxis, MVector::yAxis, kPi / 2},
        {MVector::xAxis, MVector::xNegAxis, kPi},
        {{1, 1, 0}, MVector::xAxis, kPi / 4},
        {MVector::zero, MVector::xAxis, 0},
        // Nearly parallel: acos of the dot product would round this to 0.
        {MVector::xAxis, {1, 1e-9, 0}, 1e-9},
    };
    // The tolerance has to stay far below 1e-9, or an answer of 0 would pass for the nearly
    // parallel pair.
    for (const Case& c : cases) EXPECT_NEAR(c.a.angle(c.b), c.angle, 1e-15) << ::testing::PrintToString(c.b);
}

TEST(MathVector, IsEquivalentTolerance)
{
    struct Case {
        MVector other;
        double tolerance;
        bool equivalent;
    };
    const MVector base(1, 2, 3);
    // One component is off in each row, by a little less or clearly more than the tolerance, so no
    // row depends on what happens exactly at the limit.
    const Case cases[] = {
        {{1 + 0.5e-10, 2, 3}, 1e-10, true},
        {{1, 2 - 0.9e-10, 3}, 1e-10, true},
        {{1, 2, 3 + 2e-10}, 1e-10, false},
        {{1.01, 2, 3}, 0.1, true},
        {{1.2, 2, 3}, 0.1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(base.isEquivalent(c.other, c.tolerance), c.equivalent);
    EXPECT_TRUE(base.isEquivalent(MVector(1, 2, 3 + 0.5e-10)));  // default 1e-10
    EXPECT_FALSE(base.isEquivalent(MVector(1, 2, 3 + 5e-10)));
}

TEST(MathVector, RotateBy)
{
    const MQuaternion quarterZ(kPi / 2, MVector::zAxis);
    EXPECT_TRUE(equivalent(MVector::xAxis.rotateBy(quarterZ), MVector::yAxis));
    EXPECT_TRUE(equivalent(MVector::yAxis.rotateBy(quarterZ), MVector::xNegAxis));
    EXPECT_TRUE(equivalent(MVector::zAxis.rotateBy(quarterZ), MVector::zAxis));
    // Turning +x onto +z by the right-hand rule goes about -y, since x cross z is (0, -1, 0). The
    // lengths 2 and 5 play no part. The rotations are compared as matrices because a quaternion
    // and its negation describe the same one.
    EXPECT_TRUE(equivalent(MVector(2, 0, 0).rotateTo(MVector(0, 0, 5)).asMatrix(),
                           MQuaternion(kPi / 2, MVector::yNegAxis).asMatrix()));
}

TEST(MathPoint, DefaultsAndConversions)
{
    EXPECT_EQ(MPoint(), MPoint(0, 0, 0, 1));
    EXPECT_EQ(MPoint::origin, MPoint(0, 0, 0, 1));
    EXPECT_EQ(MPoint(MVector(1, 2, 3)), MPoint(1, 2, 3, 1));
    // A vector made from a point is the cartesian position.
    EXPECT_EQ(MVector(MPoint(2, 4, 6, 2)), MVector(1, 2, 3));
}

TEST(MathPoint, CartesianizeAndHomogenize)
{
    struct Case {
        const char* name;
        MPoint point;
        bool cartesianizes;
        MPoint cartesian;
        MPoint homogeneous;
    };
    // cartesianize() divides by w and sets w to 1; homogenize() multiplies x, y and z by w and
    // keeps w. So (2, 4, 6, 2) becomes (1, 2, 3, 1) or (4, 8, 12, 2). With w = 0 the division is
    // refused and the point is left alone, but the multiplication still succeeds and gives zeros.
    const Case cases[] = {
        {"w 1", {1, 2, 3, 1}, true, {1, 2, 3, 1}, {1, 2, 3, 1}},
        {"w 2", {2, 4, 6, 2}, true, {1, 2, 3, 1}, {4, 8, 12, 2}},
        {"w -0.5", {1, 2, 3, -0.5}, true, {-2, -4, -6, 1}, {-0.5, -1, -1.5, -0.5}},
        {"w 0", {1, 2, 3, 0}, false, {1, 2, 3, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MPoint p = c.point;
        EXPECT_EQ(p.cartesianize() == MStatus::kSuccess, c.cartesianizes);
        EXPECT_EQ(p, c.cartesian);
        // cartesianize() changed p in place, so homogenize() has to start from the case's point
        // again.
        p = c.point;
        EXPECT_EQ(p.homogenize(), MStatus::kSuccess);
        EXPECT_EQ(p, c.homogeneous);
    }
}

TEST(MathPoint, DistancesAndDifferencesAreCartesian)
{
    struct Case {
        MPoint a, b;
        double distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 5},
        {{6, 8, 0, 2}, MPoint::origin, 5},
        {{1, 1, 1}, {2, 2, 2, 2}, 0},
        {{-1, 0, 0}, {1, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.a.distanceTo(c.b), c.distance);
        EXPECT_DOUBLE_EQ(c.b.distanceTo(c.a), c.distance);
    }
    // (4, 6, 8, 2) stands for (2, 3, 4), and taking away (1, 1, 1) leaves (1, 2, 3).
    EXPECT_EQ(MPoint(4, 6, 8, 2) - MPoint(1, 1, 1), MVector(1, 2, 3));
}

TEST(MathPoint, MovingByAVector)
{
    EXPECT_EQ(MPoint(1, 2, 3) + MVector(1, 1, 1), MPoint(2, 3, 4));
    EXPECT_EQ(MPoint(1, 2, 3) - MVector(1, 1, 1), MPoint(0, 1, 2));
    // A homogeneous point moves by the same vector as its cartesian form.
    MPoint p(2, 4, 6, 2);
    // w stays 2, so the stored x must grow by the vector's x times w: 2 + 1 * 2 = 4, which is
    // position 2.
    p += MVector(1, 0, 0);
    EXPECT_TRUE(equivalent(p, MPoint(2, 2, 3)));
    EXPECT_EQ(p.w, 2.0);
}

TEST(MathPoint, IsEquivalentComparesPositions)
{
    struct Case {
        MPoint a, b;
        bool equivalent;
    };
    // A point with w = 0 has no finite position: it differs from (1, 2, 3) with w = 1 although x,
    // y and z agree, yet it matches itself.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3 + 0.5e-10}, true},
        {{1, 2, 3}, {1, 2, 3 + 5e-10}, false},
        {{1, 2, 3}, {2, 4, 6, 2}, true},
        {{1, 2, 3, 0}, {1, 2, 3}, false},
        {{1, 2, 3, 0}, {1, 2, 3, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.isEquivalent(c.b), c.equivalent) << ::testing::PrintToString(c.a) << " ~ "
                                                        << ::testing::PrintToString(c.b);
}

TEST(MathFloatTypes, ConvertToAndFromDouble)
{
    // These values are exact in float, so the trip through single precision can be compared with
    // plain equality.
    const MFloatVector fv(MVector(1.5, -2.25, 3.0));
    EXPECT_EQ(fv, MFloatVector(1.5f, -2.25f, 3.0f));
    EXPECT_EQ(MVector(fv), MVector(1.5, -2.25, 3.0));
    EXPECT_FLOAT_EQ(MFloatVector(0, 3, 4).length(), 5.0f);
    EXPECT_EQ((MFloatVector::xAxis ^ MFloatVector::yAxis), MFloatVector::zAxis);

    MFloatVector zero;
    EXPECT_EQ(zero.normalize(), MStatus::kInvalidParameter);
    EXPECT_EQ(zero, MFloatVector::zero);

    // Converting a point carries w over as it is; nothing is divided until cartesianize() is
    // called on the copy below.
    const MFloatPoint fp(MPoint(2, 4, 6, 2));
    EXPECT_EQ(MPoint(fp), MPoint(2, 4, 6, 2));
    EXPECT_TRUE(fp.isEquivalent(MFloatPoint(1, 2, 3)));
    EXPECT_FLOAT_EQ(MFloatPoint(0, 0, 0).distanceTo(MFloatPoint(3, 4, 0)), 5.0f);
    EXPECT_EQ(MFloatPoint(1, 2, 3) - MFloatPoint(0, 1, 1), MFloatVector(1, 1, 2));
    MFloatPoint c = fp;
    EXPECT_EQ(c.cartesianize(), MStatus::kSuccess);
    EXPECT_EQ(c, MFloatPoint(1, 2, 3, 1));
}

}  // namespace
