#pragma once
// Pose arithmetic on qm_position.
// Conventions: points are row vectors (p * M), rotations compose left first:
// compose(a, b) is "a, then b". Quaternions are x, y, z, w; a rotation by
// angle t about unit axis n is (n sin(t/2), cos(t/2)). Euler angles are XYZ
// with R = RX * RY * RZ (RX applied first), radians.

#include <array>

#include "quelmar.h"

namespace quelmar::pose {

qm_position identity();

// Translation added, rotation "accumulator then delta"; not renormalised.
void compose(qm_position& accumulator, const qm_position& delta);

// Rotation of the rotation vector r (axis times angle, radians).
void setRotationVector(qm_position& pose, const std::array<double, 3>& r);

// Euler angles of the (normalised) quaternion x, y, z, w; false when the
// quaternion is zero or not finite.
bool eulerXYZ(const double quaternion[4], std::array<double, 3>& out);

bool isFinite(const qm_position& pose);

} // namespace quelmar::pose
