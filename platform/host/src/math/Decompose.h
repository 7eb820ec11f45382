#pragma once
// Splitting the linear part of a row-vector matrix into scale, shear and
// rotation, shared by the quaternion and euler conversions and by
// MTransformationMatrix's decomposition.

#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

namespace dvhost::math {

// The upper 3x3 of a matrix as S * Sh * R: row i is scale[i] times row i of
// Sh * R, with Sh rows (1, 0, 0), (xy, 1, 0), (xz, yz, 1) and shear = (xy, xz, yz).
// axes are the rows of R, orthonormal and right-handed.
struct LinearParts {
    MVector axes[3];
    double scale[3] = {0.0, 0.0, 0.0};
    double shear[3] = {0.0, 0.0, 0.0};
};

// Rows are orthonormalised in the order x, y, z. A row that is (numerically)
// dependent on the rows before it gets scale 0 and its axis is rebuilt from the
// others; a mirroring matrix gets a negative z scale.
LinearParts decomposeLinear(const MMatrix& matrix);

// The rotation matrix (row-vector form) whose rows are the axes.
MMatrix rotationMatrix(const MVector axes[3]);

// The unit quaternion (w >= 0) of an orthonormal right-handed set of rows.
MQuaternion quaternionFromAxes(const MVector axes[3]);

// Some unit vector perpendicular to the unit vector v.
MVector perpendicular(const MVector& v);

// A translation by v.
MMatrix translationMatrix(const MVector& v);

}  // namespace dvhost::math
