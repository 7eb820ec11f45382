#pragma once
// A direction or displacement in 3D: x, y, z doubles.
//
// Conventions shared by all math types:
// - Row vectors: a vector maps as v * M, and A * B applies A first.
// - A vector has no position: v * M ignores the translation row of M.
// - Units are centimetres and radians.
// - isEquivalent compares each component within a tolerance (default 1e-10).
// Pure values: callable from any thread, no host state.

#include <cassert>
#include <cmath>

#include <maya/MApiExport.h>
#include <maya/MMatrix.h>
#include <maya/MStatus.h>

class MPoint;
class MFloatVector;
class MQuaternion;

class DV_API MVector {
public:
    constexpr MVector() = default;
    constexpr MVector(double xx, double yy, double zz = 0.0) : x(xx), y(yy), z(zz) {}
    explicit constexpr MVector(const double xyz[3]) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {}
    explicit constexpr MVector(const float xyz[3]) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {}
    // The vector from the origin to the cartesian form of the point (a point
    // with w = 0 is taken as it is stored).
    MVector(const MPoint& point);
    MVector(const MFloatVector& vector);

    // An index past z is the caller's fault: it asserts in builds with assertions
    // (without them it reads z, never outside the value).
    double& operator[](unsigned int i)
    {
        assert(i < 3 && "MVector index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    double operator[](unsigned int i) const
    {
        assert(i < 3 && "MVector index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    double operator()(unsigned int i) const { return (*this)[i]; }
    MStatus get(double xyz[3]) const
    {
        xyz[0] = x;
        xyz[1] = y;
        xyz[2] = z;
        return MStatus::kSuccess;
    }

    constexpr MVector operator+(const MVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr MVector operator-(const MVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr MVector operator-() const { return {-x, -y, -z}; }
    constexpr MVector operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr MVector operator/(double s) const { return {x / s, y / s, z / s}; }
    MVector& operator+=(const MVector& o) { return *this = *this + o; }
    MVector& operator-=(const MVector& o) { return *this = *this - o; }
    MVector& operator*=(double s) { return *this = *this * s; }
    MVector& operator/=(double s) { return *this = *this / s; }

    // Dot product.
    constexpr double operator*(const MVector& o) const { return x * o.x + y * o.y + z * o.z; }
    // Cross product (mind the precedence of ^: write (a ^ b)).
    constexpr MVector operator^(const MVector& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }

    // Row vector times the upper 3x3 of the matrix; translation does not apply.
    // Inline: edits take every moved vector into a parent's space through it.
    constexpr MVector operator*(const MMatrix& m) const
    {
        const auto& r = m.matrix;
        return {x * r[0][0] + y * r[1][0] + z * r[2][0], x * r[0][1] + y * r[1][1] + z * r[2][1],
                x * r[0][2] + y * r[1][2] + z * r[2][2]};
    }
    MVector& operator*=(const MMatrix& m) { return *this = *this * m; }

    constexpr bool operator==(const MVector& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const MVector& o) const { return !(*this == o); }
    bool isEquivalent(const MVector& o, double tolerance = 1.0e-10) const
    {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance &&
               std::fabs(z - o.z) <= tolerance;
    }

    double length() const { return std::sqrt(x * x + y * y + z * z); }
    // The unit vector of the same direction; a zero vector stays zero.
    MVector normal() const;
    // Scales to unit length. A zero vector has no direction: it is left as it
    // is and kInvalidParameter is returned.
    MStatus normalize();
    // The angle to the other vector in [0, pi]; 0 when either is zero.
    double angle(const MVector& other) const;

    // The vector turned by the rotation (the same as v * q.asMatrix()).
    MVector rotateBy(const MQuaternion& q) const;
    // The shortest rotation turning this direction onto the other's.
    MQuaternion rotateTo(const MVector& target) const;

    static const MVector zero;
    static const MVector one;
    static const MVector xAxis;
    static const MVector yAxis;
    static const MVector zAxis;
    static const MVector xNegAxis;
    static const MVector yNegAxis;
    static const MVector zNegAxis;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

constexpr MVector operator*(double s, const MVector& v) { return v * s; }
