/*
 * Gives the math tests readable failure text, a comparison within a tolerance, and reference
 * matrices built entry by entry. GoogleTest picks up the PrintTo overloads for its own failure
 * messages, and equivalent() reaches them through PrintToString. The builders start from a default
 * MMatrix, which is the identity, and fill in only the entries that differ. They follow the
 * row-vector convention, point * matrix, so in a product the leftmost factor acts first.
 */
#pragma once
// Printing and approximate comparison of the math types for the math tests.

#include <gtest/gtest.h>

#include <ostream>

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

inline void PrintTo(const MVector& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const MPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ")";
}

inline void PrintTo(const MQuaternion& q, std::ostream* os)
{
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline void PrintTo(const MEulerRotation& e, std::ostream* os)
{
    *os << "(" << e.x << ", " << e.y << ", " << e.z << " order " << e.order << ")";
}

inline void PrintTo(const MMatrix& m, std::ostream* os)
{
    for (int r = 0; r < 4; ++r) {
        *os << (r ? " | " : "[");
        for (int c = 0; c < 4; ++c) *os << (c ? " " : "") << m[r][c];
    }
    *os << "]";
}

// EXPECT_TRUE(equivalent(a, b)) prints both values when they differ.
template <typename T>
::testing::AssertionResult equivalent(const T& actual, const T& expected, double tolerance = 1.0e-9)
{
    if (actual.isEquivalent(expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within " << tolerance
                                         << " of " << ::testing::PrintToString(expected);
}

inline MMatrix translateMatrix(double x, double y, double z)
{
    MMatrix m;
    // The offset goes in the bottom row because a row point (x, y, z, w) multiplies that row by w:
    // with w = 1 it moves by the full offset.
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return m;
}

inline MMatrix scaleMatrix(double x, double y, double z)
{
    MMatrix m;
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
    return m;
}

// The row-vector rotation about z written out: +x turns towards +y.
inline MMatrix rotateZMatrix(double angle)
{
    MMatrix m;
    m[0][0] = std::cos(angle);
    m[0][1] = std::sin(angle);
    m[1][0] = -std::sin(angle);
    m[1][1] = std::cos(angle);
    return m;
}
