#include <maya/MPoint.h>

#include <cmath>

#include <maya/MFloatPoint.h>
#include <maya/MMatrix.h>

namespace {

// The cartesian x, y, z of a point; a point at infinity (w = 0) as stored.
MVector cartesian(const MPoint& p)
{
    return MVector(p);
}

}  // namespace

MPoint::MPoint(const MFloatPoint& p) : x(p.x), y(p.y), z(p.z), w(p.w) {}

MVector MPoint::operator-(const MPoint& other) const
{
    return cartesian(*this) - cartesian(other);
}

MPoint MPoint::operator*(const MMatrix& m) const
{
    MPoint r;
    for (unsigned int c = 0; c < 4; ++c) r[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + w * m[3][c];
    return r;
}

MPoint& MPoint::operator*=(const MMatrix& m)
{
    return *this = *this * m;
}

bool MPoint::isEquivalent(const MPoint& other, double tolerance) const
{
    if ((w == 0.0) != (other.w == 0.0)) return false;
    return cartesian(*this).isEquivalent(cartesian(other), tolerance);
}

double MPoint::distanceTo(const MPoint& other) const
{
    return (*this - other).length();
}

MStatus MPoint::cartesianize()
{
    if (w == 0.0) return MStatus::kInvalidParameter;
    x /= w;
    y /= w;
    z /= w;
    w = 1.0;
    return MStatus::kSuccess;
}

MStatus MPoint::homogenize()
{
    x *= w;
    y *= w;
    z *= w;
    return MStatus::kSuccess;
}

const MPoint MPoint::origin(0.0, 0.0, 0.0, 1.0);
