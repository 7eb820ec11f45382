/*
 * Transforms homogeneous points by 4x4 matrices and compares them by cartesian position.
 */
#include <maya/MPoint.h>

#include <maya/MFloatPoint.h>
#include <maya/MMatrix.h>

MPoint::MPoint(const MFloatPoint& p) : x(p.x), y(p.y), z(p.z), w(p.w) {}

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
    // A point with w = 0 has no cartesian form, so it can match only another point with w = 0.
    if ((w == 0.0) != (other.w == 0.0)) return false;
    return cartesianOf(*this).isEquivalent(cartesianOf(other), tolerance);
}

const MPoint MPoint::origin(0.0, 0.0, 0.0, 1.0);
