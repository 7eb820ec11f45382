#pragma once
// A direction or displacement in 3D in single precision: x, y, z floats, as
// geometry stores them. The conventions are MVector's (row vectors, cm, radians);
// arithmetic that needs double precision converts to MVector.
// isEquivalent defaults to a tolerance of 1e-6, fitting float precision.
// Pure values: callable from any thread, no host state.

#include <cassert>
#include <cmath>

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

class DV_API MFloatVector {
public:
    constexpr MFloatVector() = default;
    constexpr MFloatVector(float xx, float yy, float zz = 0.0f) : x(xx), y(yy), z(zz) {}
    explicit constexpr MFloatVector(const float xyz[3]) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {}
    // Rounds each component to float.
    explicit constexpr MFloatVector(const MVector& v)
        : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z))
    {
    }

    // An index past z is the caller's fault: it asserts in builds with assertions
    // (without them it reads z, never outside the value).
    float& operator[](unsigned int i)
    {
        assert(i < 3 && "MFloatVector index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    float operator[](unsigned int i) const
    {
        assert(i < 3 && "MFloatVector index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    MStatus get(float xyz[3]) const
    {
        xyz[0] = x;
        xyz[1] = y;
        xyz[2] = z;
        return MStatus::kSuccess;
    }

    constexpr MFloatVector operator+(const MFloatVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr MFloatVector operator-(const MFloatVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr MFloatVector operator-() const { return {-x, -y, -z}; }
    constexpr MFloatVector operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr MFloatVector operator/(float s) const { return {x / s, y / s, z / s}; }
    MFloatVector& operator+=(const MFloatVector& o) { return *this = *this + o; }
    MFloatVector& operator-=(const MFloatVector& o) { return *this = *this - o; }
    MFloatVector& operator*=(float s) { return *this = *this * s; }
    MFloatVector& operator/=(float s) { return *this = *this / s; }
    // Dot and cross products.
    constexpr float operator*(const MFloatVector& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr MFloatVector operator^(const MFloatVector& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }

    constexpr bool operator==(const MFloatVector& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const MFloatVector& o) const { return !(*this == o); }
    bool isEquivalent(const MFloatVector& o, float tolerance = 1.0e-6f) const
    {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance &&
               std::fabs(z - o.z) <= tolerance;
    }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // A zero vector stays zero (normal) or is refused with kInvalidParameter (normalize).
    MFloatVector normal() const { return MFloatVector(MVector(*this).normal()); }
    MStatus normalize()
    {
        MVector v(*this);
        MStatus status = v.normalize();
        *this = MFloatVector(v);
        return status;
    }

    static const MFloatVector zero;
    static const MFloatVector xAxis;
    static const MFloatVector yAxis;
    static const MFloatVector zAxis;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

constexpr MFloatVector operator*(float s, const MFloatVector& v) { return v * s; }
