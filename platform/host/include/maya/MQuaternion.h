#pragma once
// A rotation as a quaternion: x, y, z (the vector part) and w, identity (0, 0, 0, 1).
//
// Conventions shared by all math types:
// - Row vectors: a vector turns as v * q.asMatrix().
// - q1 * q2 applies q1 first, as matrices do: (q1 * q2).asMatrix() ==
//   q1.asMatrix() * q2.asMatrix(). (This is the Hamilton product taken in the
//   other order, q2 (x) q1.)
// - A positive angle turns counter-clockwise looking down the axis towards the
//   origin: +90 degrees about z turns +x into +y.
// - Angles are radians.
// - q and -q are the same rotation; isEquivalent accepts either (tolerance
//   default 1e-10 on each component), == compares the stored components.
// - An axis shorter than kAxisTolerance has no direction. setAxisAngle with such
//   an axis gives the identity (a turn about no axis is no turn), and
//   getAxisAngle answers false, with axis (0, 0, 0) and angle 0, for a
//   rotation whose vector part is that short relative to the quaternion's length
//   (the identity, a full turn, or a turn too small to carry a direction).
// Pure values: callable from any thread, no host state.

#include <cassert>

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

class MMatrix;
class MEulerRotation;

class DV_API MQuaternion {
public:
    static constexpr double kAxisTolerance = 1.0e-10;

    constexpr MQuaternion() = default;
    constexpr MQuaternion(double xx, double yy, double zz, double ww) : x(xx), y(yy), z(zz), w(ww) {}
    explicit constexpr MQuaternion(const double xyzw[4]) : x(xyzw[0]), y(xyzw[1]), z(xyzw[2]), w(xyzw[3]) {}
    // The rotation by angle about axis (axis need not be unit length).
    MQuaternion(double angle, const MVector& axis);
    // The shortest rotation turning direction from onto direction to. Opposite
    // directions turn half a turn about an axis perpendicular to from; a zero
    // vector gives the identity.
    MQuaternion(const MVector& from, const MVector& to);

    // The rotation of the matrix's upper 3x3. Scale and shear are taken out first
    // (rows orthonormalised in the order x, y, z); a mirroring matrix gives the
    // rotation of its decomposition with a negative z scale; a collapsed axis
    // is rebuilt from the other two.
    MQuaternion& operator=(const MMatrix& matrix);
    MQuaternion& operator=(const MEulerRotation& rotation);

    // An index past w is the caller's fault: it asserts in builds with assertions
    // (without them it reads w, never outside the value).
    double& operator[](unsigned int i)
    {
        assert(i < 4 && "MQuaternion index out of range");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    double operator[](unsigned int i) const
    {
        assert(i < 4 && "MQuaternion index out of range");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    MStatus get(double xyzw[4]) const
    {
        xyzw[0] = x;
        xyzw[1] = y;
        xyzw[2] = z;
        xyzw[3] = w;
        return MStatus::kSuccess;
    }

    // Composition: (*this) first, then right. Inline: euler conversions and turns
    // compose a few of these for every turned transform.
    constexpr MQuaternion operator*(const MQuaternion& right) const
    {
        // The Hamilton product right (x) this: with column vectors, this applies first.
        const MQuaternion& a = right;
        return {a.w * x + a.x * w + a.y * z - a.z * y, a.w * y - a.x * z + a.y * w + a.z * x,
                a.w * z + a.x * y - a.y * x + a.z * w, a.w * w - a.x * x - a.y * y - a.z * z};
    }
    MQuaternion& operator*=(const MQuaternion& right);
    // Component-wise arithmetic (for blending; the result is not normalised).
    constexpr MQuaternion operator+(const MQuaternion& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr MQuaternion operator-(const MQuaternion& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr MQuaternion operator-() const { return {-x, -y, -z, -w}; }
    constexpr MQuaternion operator*(double s) const { return {x * s, y * s, z * s, w * s}; }

    constexpr bool operator==(const MQuaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const MQuaternion& o) const { return !(*this == o); }
    bool isEquivalent(const MQuaternion& other, double tolerance = 1.0e-10) const;

    // The rotation matrix (row-vector form, no translation). A quaternion that is
    // not unit length is normalised first; the zero quaternion gives the identity.
    MMatrix asMatrix() const;
    // Euler angles in the default order, XYZ.
    MEulerRotation asEulerRotation() const;

    MQuaternion& setAxisAngle(const MVector& axis, double angle);
    // Splits the rotation into a unit axis and an angle in [0, 2*pi).
    bool getAxisAngle(MVector& axis, double& angle) const;
    MQuaternion& setToXAxis(double angle);
    MQuaternion& setToYAxis(double angle);
    MQuaternion& setToZAxis(double angle);

    double norm() const;
    // Unit length; the zero quaternion becomes the identity.
    MQuaternion normal() const;
    MQuaternion& normalizeIt();
    constexpr MQuaternion conjugate() const { return {-x, -y, -z, w}; }
    MQuaternion& conjugateIt();
    // The inverse rotation, also for a quaternion that is not unit length
    // (the zero quaternion has none and gives the identity).
    MQuaternion inverse() const;
    MQuaternion& invertIt();
    MQuaternion& negateIt();

    static const MQuaternion identity;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

// Spherical interpolation from p (t = 0) to q (t = 1) along the shorter arc.
DV_API MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t);
