#pragma once
// A 4x4 matrix of doubles, row-major: matrix[row][col].
//
// Conventions shared by all math types:
// - Row vectors: a point maps as p * M, so the translation sits in row 3
//   (matrix[3][0..2]) and the last column is (0, 0, 0, 1) for affine matrices.
// - A * B applies A first: p * (A * B) == (p * A) * B.
// - Units are centimetres and radians.
// - isEquivalent compares each element within a tolerance (default 1e-10).
// Pure values: callable from any thread, no host state.

#include <cassert>

#include <maya/MApiExport.h>
#include <maya/MStatus.h>

class DV_API MMatrix {
public:
    // The identity.
    constexpr MMatrix() = default;
    explicit MMatrix(const double m[4][4]);
    explicit MMatrix(const float m[4][4]);

    // A row or column past 3 is the caller's fault: it asserts in builds with
    // assertions (without them the index wraps, never reaching outside the matrix).
    double& operator()(unsigned int row, unsigned int col)
    {
        assert(row < 4 && col < 4 && "MMatrix index out of range");
        return matrix[row & 3][col & 3];
    }
    double operator()(unsigned int row, unsigned int col) const
    {
        assert(row < 4 && col < 4 && "MMatrix index out of range");
        return matrix[row & 3][col & 3];
    }
    double* operator[](unsigned int row)
    {
        assert(row < 4 && "MMatrix row out of range");
        return matrix[row & 3];
    }
    const double* operator[](unsigned int row) const
    {
        assert(row < 4 && "MMatrix row out of range");
        return matrix[row & 3];
    }
    MStatus get(double m[4][4]) const;
    MStatus get(float m[4][4]) const;

    MMatrix operator*(const MMatrix& right) const;
    MMatrix& operator*=(const MMatrix& right);
    MMatrix operator*(double s) const;
    MMatrix& operator*=(double s);
    MMatrix operator+(const MMatrix& right) const;
    MMatrix& operator+=(const MMatrix& right);
    MMatrix operator-(const MMatrix& right) const;
    MMatrix& operator-=(const MMatrix& right);

    bool operator==(const MMatrix& other) const;
    bool operator!=(const MMatrix& other) const { return !(*this == other); }
    bool isEquivalent(const MMatrix& other, double tolerance = 1.0e-10) const;

    MMatrix transpose() const;
    // The general inverse. A singular matrix (see isSingular) has none: the
    // identity is returned and *status, when given, is set to kFailure.
    MMatrix inverse(MStatus* status = nullptr) const;
    // True when the matrix cannot be inverted within double precision
    // (a pivot vanishes relative to the largest element).
    bool isSingular() const;
    double det4x4() const;
    // Determinant of the upper-left 3x3: the volume scale of the linear part.
    double det3x3() const;

    MMatrix& setToIdentity();
    MMatrix& setToProduct(const MMatrix& left, const MMatrix& right);

    static const MMatrix identity;

    double matrix[4][4] = {{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
};

inline MMatrix operator*(double s, const MMatrix& m) { return m * s; }
