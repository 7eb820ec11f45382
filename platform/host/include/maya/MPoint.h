#pragma once
// A position in homogeneous coordinates: x, y, z, w doubles, default (0, 0, 0, 1).
//
// Conventions shared by all math types:
// - Row vectors: a point maps as p * M (the full 4x4, translation included), and
//   A * B applies A first.
// - Units are centimetres and radians.
// - The cartesian form of (x, y, z, w) is (x/w, y/w, z/w, 1). cartesianize puts a
//   point in that form; homogenize goes the other way, multiplying x, y, z by w.
// - Distances, differences and equivalence are those of the cartesian points, so
//   (2, 4, 6, 2) and (1, 2, 3, 1) are the same position. A point with w = 0 (a
//   direction at infinity) is taken as it is stored.
// - isEquivalent compares each cartesian component within a tolerance (default 1e-10).
// Pure values: callable from any thread, no host state.

#include <cassert>

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

class MFloatPoint;
class MMatrix;

class DV_API MPoint {
public:
    constexpr MPoint() = default;
    constexpr MPoint(double xx, double yy, double zz = 0.0, double ww = 1.0) : x(xx), y(yy), z(zz), w(ww) {}
    explicit constexpr MPoint(const double xyzw[4]) : x(xyzw[0]), y(xyzw[1]), z(xyzw[2]), w(xyzw[3]) {}
    constexpr MPoint(const MVector& v) : x(v.x), y(v.y), z(v.z), w(1.0) {}
    MPoint(const MFloatPoint& point);

    // An index past w is the caller's fault: it asserts in builds with assertions
    // (without them it reads w, never outside the value).
    double& operator[](unsigned int i)
    {
        assert(i < 4 && "MPoint index out of range");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    double operator[](unsigned int i) const
    {
        assert(i < 4 && "MPoint index out of range");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    double operator()(unsigned int i) const { return (*this)[i]; }
    MStatus get(double xyzw[4]) const
    {
        xyzw[0] = x;
        xyzw[1] = y;
        xyzw[2] = z;
        xyzw[3] = w;
        return MStatus::kSuccess;
    }

    // The point moved by the vector; w is kept, so the moved position is exact
    // for any w (the vector is scaled by w before it is added).
    constexpr MPoint operator+(const MVector& v) const { return {x + v.x * w, y + v.y * w, z + v.z * w, w}; }
    constexpr MPoint operator-(const MVector& v) const { return {x - v.x * w, y - v.y * w, z - v.z * w, w}; }
    MPoint& operator+=(const MVector& v) { return *this = *this + v; }
    MPoint& operator-=(const MVector& v) { return *this = *this - v; }
    // The vector from the other point to this one.
    MVector operator-(const MPoint& other) const
    {
        const MVector a = cartesianOf(*this), b = cartesianOf(other);
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }

    // Row vector (x, y, z, w) times the full matrix; the result is not cartesianized.
    MPoint operator*(const MMatrix& m) const;
    MPoint& operator*=(const MMatrix& m);

    // Exact comparison of the stored components.
    constexpr bool operator==(const MPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const MPoint& o) const { return !(*this == o); }
    bool isEquivalent(const MPoint& other, double tolerance = 1.0e-10) const;

    // Euclidean distance between the cartesian points. Inline, as the other
    // per-point helpers below: walks over a million points call them once a point.
    double distanceTo(const MPoint& other) const { return (*this - other).length(); }

    // (x, y, z, w) -> (x/w, y/w, z/w, 1). With w = 0 there is no cartesian form:
    // the point is left as it is and kInvalidParameter is returned.
    MStatus cartesianize()
    {
        if (w == 0.0) return MStatus::kInvalidParameter;
        x /= w;
        y /= w;
        z /= w;
        w = 1.0;
        return MStatus::kSuccess;
    }
    // (x, y, z, w) -> (x*w, y*w, z*w, w).
    MStatus homogenize()
    {
        x *= w;
        y *= w;
        z *= w;
        return MStatus::kSuccess;
    }

    static const MPoint origin;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

private:
    // The cartesian x, y, z; a point at infinity (w = 0) as stored.
    static MVector cartesianOf(const MPoint& p)
    {
        if (p.w != 0.0 && p.w != 1.0) return {p.x / p.w, p.y / p.w, p.z / p.w};
        return {p.x, p.y, p.z};
    }
};
