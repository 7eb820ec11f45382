#pragma once
// A position in homogeneous coordinates in single precision: x, y, z, w floats,
// default (0, 0, 0, 1), as geometry stores them. The conventions are MPoint's:
// differences, distances and equivalence are those of the cartesian points.
// isEquivalent defaults to a tolerance of 1e-6, fitting float precision.
// Pure values: callable from any thread, no host state.

#include <cassert>

#include <maya/MApiExport.h>
#include <maya/MFloatVector.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>

class DV_API MFloatPoint {
public:
    constexpr MFloatPoint() = default;
    constexpr MFloatPoint(float xx, float yy, float zz = 0.0f, float ww = 1.0f) : x(xx), y(yy), z(zz), w(ww) {}
    constexpr MFloatPoint(const MFloatVector& v) : x(v.x), y(v.y), z(v.z), w(1.0f) {}
    // Rounds each component to float.
    explicit constexpr MFloatPoint(const MPoint& p)
        : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)),
          w(static_cast<float>(p.w))
    {
    }
    MStatus setCast(const MPoint& p)
    {
        *this = MFloatPoint(p);
        return MStatus::kSuccess;
    }

    // An index past w is the caller's fault: it asserts in builds with assertions
    // (without them it reads w, never outside the value).
    float& operator[](unsigned int i)
    {
        assert(i < 4 && "MFloatPoint index out of range");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    float operator[](unsigned int i) const
    {
        assert(i < 4 && "MFloatPoint index out of range");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    MFloatPoint operator+(const MFloatVector& v) const { return MFloatPoint(MPoint(*this) + MVector(v)); }
    MFloatPoint operator-(const MFloatVector& v) const { return MFloatPoint(MPoint(*this) - MVector(v)); }
    MFloatPoint& operator+=(const MFloatVector& v) { return *this = *this + v; }
    MFloatPoint& operator-=(const MFloatVector& v) { return *this = *this - v; }
    MFloatVector operator-(const MFloatPoint& other) const { return MFloatVector(MPoint(*this) - MPoint(other)); }

    constexpr bool operator==(const MFloatPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const MFloatPoint& o) const { return !(*this == o); }
    bool isEquivalent(const MFloatPoint& other, float tolerance = 1.0e-6f) const
    {
        return MPoint(*this).isEquivalent(MPoint(other), tolerance);
    }
    float distanceTo(const MFloatPoint& other) const
    {
        return static_cast<float>(MPoint(*this).distanceTo(MPoint(other)));
    }
    MStatus cartesianize() { return viaDouble(&MPoint::cartesianize); }
    MStatus homogenize() { return viaDouble(&MPoint::homogenize); }

    static const MFloatPoint origin;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

private:
    MStatus viaDouble(MStatus (MPoint::*op)())
    {
        MPoint p(*this);
        MStatus status = (p.*op)();
        *this = MFloatPoint(p);
        return status;
    }
};
