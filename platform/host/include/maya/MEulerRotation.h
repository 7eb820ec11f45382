#pragma once
// A rotation as three angles about the x, y and z axes, applied in a rotate order.
//
// Conventions shared by all math types:
// - Row vectors: a vector turns as v * e.asMatrix(); A * B applies A first.
// - Angles are radians; x, y and z are always the angles about those axes,
//   whatever the order.
// - The order names the axes in the order they apply: kXYZ (the default) is
//   R = RX * RY * RZ, kYZX is RY * RZ * RX, and so on.
// - The single-axis matrices turn counter-clockwise looking down their axis:
//   RZ(+90 degrees) turns +x into +y.
// - decompose returns angles with the first and last in [-pi, pi] and the middle
//   in [-pi/2, pi/2]. At gimbal lock (middle angle +-pi/2) the last angle is 0
//   and the first carries the whole turn about the shared axis.
// - Arithmetic (+, -, unary -, * scalar) is component-wise in this rotation's
//   order (the other operand is reordered first); composition of rotations is
//   e1 * e2 (e1 first) and the inverse rotation is inverse().
// - isEquivalent compares the angles (not the rotations) within a tolerance
//   (default 1e-10) and needs the same order.
// Pure values: callable from any thread, no host state.

#include <cassert>

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

class MMatrix;
class MQuaternion;

class DV_API MEulerRotation {
public:
    enum RotationOrder { kXYZ = 0, kYZX = 1, kZXY = 2, kXZY = 3, kYXZ = 4, kZYX = 5 };

    constexpr MEulerRotation() = default;
    constexpr MEulerRotation(double xx, double yy, double zz, RotationOrder ord = kXYZ)
        : x(xx), y(yy), z(zz), order(ord)
    {
    }
    explicit constexpr MEulerRotation(const MVector& v, RotationOrder ord = kXYZ)
        : x(v.x), y(v.y), z(v.z), order(ord)
    {
    }
    explicit constexpr MEulerRotation(const double xyz[3], RotationOrder ord = kXYZ)
        : x(xyz[0]), y(xyz[1]), z(xyz[2]), order(ord)
    {
    }

    // Keeps this rotation's order.
    MEulerRotation& operator=(const MQuaternion& q);
    MEulerRotation& operator=(const MMatrix& m);
    MEulerRotation& setValue(double xx, double yy, double zz, RotationOrder ord = kXYZ);
    MEulerRotation& setValue(const MQuaternion& q, RotationOrder ord = kXYZ);

    // An index past z is the caller's fault: it asserts in builds with assertions
    // (without them it reads z, never outside the value).
    double& operator[](unsigned int i)
    {
        assert(i < 3 && "MEulerRotation index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    double operator[](unsigned int i) const
    {
        assert(i < 3 && "MEulerRotation index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }

    MEulerRotation operator+(const MEulerRotation& other) const;
    MEulerRotation& operator+=(const MEulerRotation& other);
    MEulerRotation operator-(const MEulerRotation& other) const;
    MEulerRotation& operator-=(const MEulerRotation& other);
    constexpr MEulerRotation operator-() const { return {-x, -y, -z, order}; }
    // Composition: (*this) first, then right; the result is in this order.
    MEulerRotation operator*(const MEulerRotation& right) const;
    MEulerRotation& operator*=(const MEulerRotation& right);
    MEulerRotation operator*(const MQuaternion& right) const;
    constexpr MEulerRotation operator*(double s) const { return {x * s, y * s, z * s, order}; }
    MEulerRotation& operator*=(double s) { return *this = *this * s; }

    constexpr bool operator==(const MEulerRotation& o) const
    {
        return x == o.x && y == o.y && z == o.z && order == o.order;
    }
    constexpr bool operator!=(const MEulerRotation& o) const { return !(*this == o); }
    bool isEquivalent(const MEulerRotation& other, double tolerance = 1.0e-10) const;
    bool isZero(double tolerance = 1.0e-10) const;

    MMatrix asMatrix() const;
    MQuaternion asQuaternion() const;
    constexpr MVector asVector() const { return {x, y, z}; }

    // The inverse rotation: angles negated, order reversed (XYZ becomes ZYX).
    MEulerRotation inverse() const;
    MEulerRotation& invertIt();

    // The same rotation expressed in another order.
    MEulerRotation reorder(RotationOrder ord) const;
    MEulerRotation& reorderIt(RotationOrder ord);

    // Each angle wrapped into [-pi, pi]; the rotation does not change.
    MEulerRotation bound() const;
    MEulerRotation& boundIt();

    // The other triple of angles in the same order that gives this rotation
    // (first + pi, pi - middle, last + pi), bounded.
    MEulerRotation alternateSolution() const;
    // Of this rotation's angle triples (both solutions, each angle shifted by
    // whole turns), the one nearest to target; keeps animated angles continuous.
    MEulerRotation closestSolution(const MEulerRotation& target) const;
    MEulerRotation& setToClosestSolution(const MEulerRotation& target);

    // The angles in the given order of the rotation part of the matrix (scale and
    // shear are taken out as MQuaternion's assignment from a matrix does).
    static MEulerRotation decompose(const MMatrix& matrix, RotationOrder ord);

    static const MEulerRotation identity;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    RotationOrder order = kXYZ;
};
