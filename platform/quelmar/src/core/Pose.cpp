#include "core/Pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quelmar::pose {

qm_position identity() { return qm_position{0, 0, 0, 0, 0, 0, 1}; }

void compose(qm_position& a, const qm_position& d)
{
    a.tx += d.tx;
    a.ty += d.ty;
    a.tz += d.tz;
    // "a then d" with row vectors is the Hamilton product d (x) a.
    const double x = d.qw * a.qx + d.qx * a.qw + d.qy * a.qz - d.qz * a.qy;
    const double y = d.qw * a.qy - d.qx * a.qz + d.qy * a.qw + d.qz * a.qx;
    const double z = d.qw * a.qz + d.qx * a.qy - d.qy * a.qx + d.qz * a.qw;
    const double w = d.qw * a.qw - d.qx * a.qx - d.qy * a.qy - d.qz * a.qz;
    a.qx = x;
    a.qy = y;
    a.qz = z;
    a.qw = w;
}

void setRotationVector(qm_position& pose, const std::array<double, 3>& r)
{
    const double angle = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (angle == 0.0) {
        pose.qx = pose.qy = pose.qz = 0.0;
        pose.qw = 1.0;
        return;
    }
    const double s = std::sin(angle / 2) / angle;
    pose.qx = r[0] * s;
    pose.qy = r[1] * s;
    pose.qz = r[2] * s;
    pose.qw = std::cos(angle / 2);
}

bool eulerXYZ(const double q[4], std::array<double, 3>& out)
{
    out = {0, 0, 0};
    const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!std::isfinite(norm) || norm == 0.0)
        return false;
    const double x = q[0] / norm, y = q[1] / norm, z = q[2] / norm, w = q[3] / norm;

    // Entries of the row-vector matrix M = RX * RY * RZ:
    //   M[0][0] = cy cz   M[0][1] = cy sz
    //   M[0][2] = -sy     M[1][2] = sx cy   M[2][2] = cx cy
    const double m00 = 1 - 2 * (y * y + z * z);
    const double m01 = 2 * (x * y + w * z);
    const double m02 = 2 * (x * z - w * y);
    const double m12 = 2 * (y * z + w * x);
    const double m22 = 1 - 2 * (x * x + y * y);
    const double sy = std::clamp(-m02, -1.0, 1.0);
    // Near +-90 degrees about y, x and z turn about the same axis; the whole
    // turn goes to x (z = 0), read from M[1][0] = sx sy cz - cx sz and
    // M[1][1] = sx sy sz + cx cz.
    constexpr double kGimbal = 1.0 - 1e-12;
    if (std::fabs(sy) >= kGimbal) {
        const double m10 = 2 * (x * y - w * z);
        const double m11 = 1 - 2 * (x * x + z * z);
        out[0] = std::atan2(sy * m10, m11);
        out[1] = std::copysign(std::numbers::pi / 2, sy);
        out[2] = 0.0;
        return true;
    }
    out[0] = std::atan2(m12, m22);
    out[1] = std::asin(sy);
    out[2] = std::atan2(m01, m00);
    return true;
}

bool isFinite(const qm_position& p)
{
    for (double v : {p.tx, p.ty, p.tz, p.qx, p.qy, p.qz, p.qw})
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace quelmar::pose
