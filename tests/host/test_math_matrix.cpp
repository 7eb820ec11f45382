/*
 * Checks 4x4 matrices under the row-vector convention, where a point stands to the left of the
 * matrix, translation sits in row 3 and the left factor of a product acts first. Inputs come from
 * literal rows or from the support header's scale, rotation and translation helpers. Results are
 * compared exactly where the arithmetic should leave no rounding or two calls should agree to the
 * bit, and with a tolerance elsewhere. The tests share no mutable state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>

#include "test_math_support.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Starts from the default identity, so entries left out of a short row keep their identity values.
// Nothing here limits the counts: pass at most four rows of at most four values.
MMatrix fromRows(std::initializer_list<std::initializer_list<double>> rows)
{
    MMatrix m;
    unsigned int r = 0;
    for (const auto& row : rows) {
        unsigned int c = 0;
        for (double v : row) m(r, c++) = v;
        ++r;
    }
    return m;
}

TEST(MathMatrix, DefaultIsIdentityAndTranslationIsRowThree)
{
    EXPECT_EQ(MMatrix(), MMatrix::identity);
    const MMatrix t = translateMatrix(1, 2, 3);
    EXPECT_EQ(t(3, 0), 1.0);
    EXPECT_EQ(t[3][1], 2.0);
    EXPECT_EQ(t.matrix[3][2], 3.0);
    // With the column-vector layout the x offset 1 would sit here instead, so the zero rules out a
    // transposed matrix.
    EXPECT_EQ(t(0, 3), 0.0);
}

TEST(MathMatrix, ProductAppliesTheLeftMatrixFirst)
{
    const MMatrix move = translateMatrix(1, 0, 0);
    const MMatrix turn = rotateZMatrix(kPi / 2);
    const MPoint p(1, 0, 0);
    // Move to (2, 0, 0), then turn to (0, 2, 0).
    EXPECT_TRUE(equivalent(p * (move * turn), MPoint(0, 2, 0)));
    // Turn to (0, 1, 0), then move to (1, 1, 0).
    EXPECT_TRUE(equivalent(p * (turn * move), MPoint(1, 1, 0)));
    EXPECT_TRUE(equivalent(p * (move * turn), (p * move) * turn));

    MMatrix product;
    // Both setToProduct and *= must match operator* to the last bit, with the right-hand operand
    // applied second.
    product.setToProduct(move, turn);
    EXPECT_EQ(product, move * turn);
    MMatrix accumulated = move;
    accumulated *= turn;
    EXPECT_EQ(accumulated, move * turn);
}

TEST(MathMatrix, Determinants)
{
    struct Case {
        const char* name;
        MMatrix m;
        double det4;
        double det3;
    };
    // In every case but the last, the fourth column is (0, 0, 0, 1), which makes the two
    // determinants equal. The general matrix separates them: its upper 3x3 gives 2 * (1 - 0) + 1 *
    // (3 - 0) = 5, while expanding the full matrix along the bottom row gives -8 + 2 + 5 = -1.
    const Case cases[] = {
        {"identity", MMatrix(), 1, 1},
        {"scale", scaleMatrix(2, 3, 4), 24, 24},
        {"scale and translation", scaleMatrix(2, 3, 4) * translateMatrix(5, 6, 7), 24, 24},
        {"mirror", scaleMatrix(1, 1, -1), -1, -1},
        {"rotation", rotateZMatrix(0.7), 1, 1},
        {"repeated row", fromRows({{1, 2, 3, 0}, {1, 2, 3, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), 0, 0},
        {"general", fromRows({{2, 0, 1, 3}, {1, 1, 0, 2}, {0, 3, 1, 1}, {1, 0, 2, 1}}), -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.m.det4x4(), c.det4, 1e-12);
        EXPECT_NEAR(c.m.det3x3(), c.det3, 1e-12);
    }
}

TEST(MathMatrix, InverseUndoesTheMatrix)
{
    struct Case {
        const char* name;
        MMatrix m;
    };
    // The small scale has a determinant of only 1e-18 yet must count as invertible, so a fixed
    // cut-off such as 1e-12 on the determinant would wrongly reject it. Its inverse holds a
    // translation of -1e3 * 1e6 = -1e9.
    const Case cases[] = {
        {"translation", translateMatrix(1, -2, 3)},
        {"rotation", rotateZMatrix(1.1) * MQuaternion(0.4, MVector(1, 2, 3)).asMatrix()},
        {"scale, rotation, translation", scaleMatrix(2, 0.5, -3) * rotateZMatrix(0.3) * translateMatrix(10, 20, 30)},
        {"general", fromRows({{2, 0, 1, 3}, {1, 1, 0, 2}, {0, 3, 1, 1}, {1, 0, 2, 1}})},
        // Needs a row exchange: the first pivot is 0.
        {"zero first pivot", fromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {4, 5, 6, 1}})},
        {"small scale", scaleMatrix(1e-6, 1e-6, 1e-6) * translateMatrix(1e3, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MStatus status;
        const MMatrix inv = c.m.inverse(&status);
        EXPECT_EQ(status, MStatus::kSuccess);
        EXPECT_FALSE(c.m.isSingular());
        EXPECT_TRUE(equivalent(c.m * inv, MMatrix::identity));
        EXPECT_TRUE(equivalent(inv * c.m, MMatrix::identity));
    }
    // Hand-checked: the inverse of scale 2 then move (4, 0, 0) moves back and halves.
    EXPECT_TRUE(equivalent((scaleMatrix(2, 2, 2) * translateMatrix(4, 0, 0)).inverse(),
                           translateMatrix(-4, 0, 0) * scaleMatrix(0.5, 0.5, 0.5)));
}

TEST(MathMatrix, SingularMatrixHasNoInverse)
{
    // The third case has no zero row; its row 1 is twice row 0, so the dependence appears only
    // during elimination.
    const MMatrix cases[] = {
        scaleMatrix(0, 1, 1),
        scaleMatrix(1, 1, 0) * rotateZMatrix(0.5) * translateMatrix(1, 2, 3),
        fromRows({{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
        MMatrix() * 0.0,
    };
    for (const MMatrix& m : cases) {
        MStatus status;
        EXPECT_TRUE(m.isSingular()) << ::testing::PrintToString(m);
        // On failure the result is identity, the same value a successful inverse of identity
        // gives, so callers can tell the two apart only by the status.
        EXPECT_EQ(m.inverse(&status), MMatrix::identity);
        EXPECT_EQ(status, MStatus::kFailure);
    }
}

TEST(MathMatrix, TransposeAndArithmetic)
{
    // Sixteen different whole numbers make any misplaced entry visible, and they are exact in
    // float too, so the trip through the float array below can be compared with EXPECT_EQ.
    const MMatrix m = fromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    const MMatrix t = m.transpose();
    for (unsigned int r = 0; r < 4; ++r)
        for (unsigned int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), m(c, r));
    EXPECT_EQ(t.transpose(), m);
    EXPECT_EQ(m + m, m * 2.0);
    EXPECT_EQ(m - m, MMatrix() * 0.0);

    double raw[4][4];
    m.get(raw);
    EXPECT_EQ(MMatrix(raw), m);
    float rawFloat[4][4];
    m.get(rawFloat);
    EXPECT_EQ(MMatrix(rawFloat), m);
}

TEST(MathMatrix, IsEquivalentTolerance)
{
    // Entry (2, 1) of identity is 0, so the value written there is the whole difference. The
    // default tolerance must lie between 0.5e-10 and 2e-10, while == stays exact.
    MMatrix near = MMatrix::identity;
    near(2, 1) = 0.5e-10;
    EXPECT_TRUE(near.isEquivalent(MMatrix::identity));
    EXPECT_NE(near, MMatrix::identity);
    near(2, 1) = 2e-10;
    EXPECT_FALSE(near.isEquivalent(MMatrix::identity));
    EXPECT_TRUE(near.isEquivalent(MMatrix::identity, 1e-9));
}

}  // namespace
