#include "math/Decompose.h"

#include <algorithm>
#include <cmath>

namespace dvhost::math {

namespace {

// A row shorter than this fraction of the longest row counts as collapsed: what
// is left of it is rounding noise and has no direction.
constexpr double kCollapsedRow = 1.0e-12;

}  // namespace

MVector perpendicular(const MVector& v)
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    const MVector& least = (ax <= ay && ax <= az) ? MVector::xAxis : (ay <= az ? MVector::yAxis : MVector::zAxis);
    return (v ^ least).normal();
}

LinearParts decomposeLinear(const MMatrix& m)
{
    const MVector rows[3] = {{m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {m[2][0], m[2][1], m[2][2]}};
    LinearParts parts;
    const double longest = std::max({rows[0].length(), rows[1].length(), rows[2].length()});
    if (!(longest > 0.0) || !std::isfinite(longest)) {
        parts.axes[0] = MVector::xAxis;
        parts.axes[1] = MVector::yAxis;
        parts.axes[2] = MVector::zAxis;
        return parts;
    }
    const double floor = longest * kCollapsedRow;

    // Gram-Schmidt: row i minus its components along the axes found before it.
    // Its components along them (over its own length) are the shear terms.
    bool present[3] = {false, false, false};
    double along[3][3] = {};  // along[i][j]: row i's component along axis j < i
    for (int i = 0; i < 3; ++i) {
        MVector rest = rows[i];
        for (int j = 0; j < i; ++j) {
            if (!present[j]) continue;
            along[i][j] = rows[i] * parts.axes[j];
            rest -= parts.axes[j] * along[i][j];
        }
        const double length = rest.length();
        if (length > floor) {
            present[i] = true;
            parts.axes[i] = rest / length;
            parts.scale[i] = length;
        }
    }

    // Rebuild collapsed axes so that the axes stay a right-handed frame:
    // axis i = axis i+1 ^ axis i+2 (cyclically).
    const int count = present[0] + present[1] + present[2];
    if (count == 1) {
        const int k = present[0] ? 0 : (present[1] ? 1 : 2);
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        parts.axes[a] = perpendicular(parts.axes[k]);
        parts.axes[b] = parts.axes[k] ^ parts.axes[a];
    } else if (count == 2) {
        const int missing = !present[0] ? 0 : (!present[1] ? 1 : 2);
        parts.axes[missing] = parts.axes[(missing + 1) % 3] ^ parts.axes[(missing + 2) % 3];
    } else if (count == 3 && (parts.axes[0] ^ parts.axes[1]) * parts.axes[2] < 0.0) {
        // A mirror: R stays a rotation and the z scale takes the sign (the z
        // shear terms, divided by it below, follow).
        parts.axes[2] = -parts.axes[2];
        parts.scale[2] = -parts.scale[2];
    }

    if (present[1]) parts.shear[0] = along[1][0] / parts.scale[1];
    if (present[2]) {
        parts.shear[1] = along[2][0] / parts.scale[2];
        parts.shear[2] = along[2][1] / parts.scale[2];
    }
    return parts;
}

MMatrix rotationMatrix(const MVector axes[3])
{
    MMatrix m;
    for (int i = 0; i < 3; ++i) {
        m[i][0] = axes[i].x;
        m[i][1] = axes[i].y;
        m[i][2] = axes[i].z;
    }
    return m;
}

MQuaternion quaternionFromAxes(const MVector axes[3])
{
    // Shepperd's method: divide by the largest of the four candidates for
    // numerical stability.
    const auto m = [&](int r, int c) { return axes[r][static_cast<unsigned int>(c)]; };
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    MQuaternion q;
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        q = {(m(1, 2) - m(2, 1)) / s, (m(2, 0) - m(0, 2)) / s, (m(0, 1) - m(1, 0)) / s, 0.25 * s};
    } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2));
        q = {0.25 * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(1, 2) - m(2, 1)) / s};
    } else if (m(1, 1) > m(2, 2)) {
        const double s = 2.0 * std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2));
        q = {(m(0, 1) + m(1, 0)) / s, 0.25 * s, (m(1, 2) + m(2, 1)) / s, (m(2, 0) - m(0, 2)) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1));
        q = {(m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25 * s, (m(0, 1) - m(1, 0)) / s};
    }
    if (q.w < 0.0) q.negateIt();
    return q.normalizeIt();
}

MMatrix translationMatrix(const MVector& v)
{
    MMatrix m;
    m[3][0] = v.x;
    m[3][1] = v.y;
    m[3][2] = v.z;
    return m;
}

}  // namespace dvhost::math
