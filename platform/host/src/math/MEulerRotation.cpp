#include <maya/MEulerRotation.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>

#include "math/Atan2.h"
#include "math/Decompose.h"
#include "math/SinCos.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Below this the middle axis is at gimbal lock: the first and last axes coincide
// and only their combined turn is defined.
constexpr double kGimbal = 1.0e-12;

// Far more than the rounding of a few sums of angles of a few turns.
constexpr double kTieMargin = 1.0e-9;

// The axes of an order in the order they apply (first, middle, last), and
// whether that is an even permutation of x, y, z.
struct Axes {
    int first;
    int middle;
    int last;
    bool even;
};

// By RotationOrder; a value outside the enumeration reads as kXYZ.
constexpr Axes kAxes[6] = {{0, 1, 2, true},  {1, 2, 0, true},  {2, 0, 1, true},
                           {0, 2, 1, false}, {1, 0, 2, false}, {2, 1, 0, false}};

Axes axesOf(MEulerRotation::RotationOrder order)
{
    const auto index = static_cast<unsigned>(order);
    return kAxes[index < 6 ? index : 0];
}

MEulerRotation::RotationOrder reversed(MEulerRotation::RotationOrder order)
{
    switch (order) {
    case MEulerRotation::kXYZ: return MEulerRotation::kZYX;
    case MEulerRotation::kYZX: return MEulerRotation::kXZY;
    case MEulerRotation::kZXY: return MEulerRotation::kYXZ;
    case MEulerRotation::kXZY: return MEulerRotation::kYZX;
    case MEulerRotation::kYXZ: return MEulerRotation::kZXY;
    case MEulerRotation::kZYX: return MEulerRotation::kXYZ;
    }
    return MEulerRotation::kXYZ;
}

double wrap(double angle)
{
    return std::remainder(angle, kTwoPi);
}

// std::round (halves away from zero, the sign kept), without the library call:
// three of these come with every turn.
double roundHalfAway(double v)
{
    if (!(std::fabs(v) < 0x1p52)) return v; // integral already, or not a number
    const double whole = static_cast<double>(static_cast<std::int64_t>(v));
    const double fraction = v - whole; // exact: the bits below the point
    const double rounded = fraction >= 0.5 ? whole + 1.0 : (fraction <= -0.5 ? whole - 1.0 : whole);
    return std::copysign(rounded, v);
}

// The angle plus whole turns that lies nearest to target.
double nearestTurn(double angle, double target)
{
    return angle + kTwoPi * roundHalfAway((target - angle) / kTwoPi);
}

MEulerRotation nearestTurns(const MEulerRotation& e, const MEulerRotation& target)
{
    return {nearestTurn(e.x, target.x), nearestTurn(e.y, target.y), nearestTurn(e.z, target.z), e.order};
}

double distance(const MEulerRotation& a, const MEulerRotation& b)
{
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

// R_first(pi) R_middle(pi - b) R_last(pi) == R_middle(b) for any three distinct
// axes, so this triple gives the same rotation (its angles not bounded).
MEulerRotation alternateTriple(const MEulerRotation& e)
{
    const Axes axes = axesOf(e.order);
    MVector angles = e.asVector();
    angles[static_cast<unsigned int>(axes.first)] += kPi;
    angles[static_cast<unsigned int>(axes.middle)] = kPi - angles[static_cast<unsigned int>(axes.middle)];
    angles[static_cast<unsigned int>(axes.last)] += kPi;
    return MEulerRotation(angles, e.order);
}

// The angles of a rotation matrix (row-vector form) in an order; m(r, c) gives
// its elements. With R = R_i(a) R_j(b) R_k(c) (i, j, k the axes in the order
// they apply, s = +1 for an even permutation of x, y, z and -1 otherwise):
//   row i of R is (cos b cos c, s cos b sin c, -s sin b) on axes (i, j, k),
// so c and b come from row i. a comes from rows j and k after c is taken back
// out, which stays exact near gimbal lock where row i no longer separates a
// from c. cos c and s sin c are m(i, i) and m(i, j) over cos b; atan2 needs only
// the ratio of its arguments, so a takes them unscaled.
template <class Element>
MEulerRotation anglesOfRows(const Element& m, MEulerRotation::RotationOrder ord)
{
    const Axes ax = axesOf(ord);
    const int i = ax.first, j = ax.middle, k = ax.last;
    const double s = ax.even ? 1.0 : -1.0;

    const double cosB = std::sqrt(m(i, i) * m(i, i) + m(i, j) * m(i, j));
    const bool locked = cosB < kGimbal;
    const double cosC = locked ? 1.0 : m(i, i), sinC = locked ? 0.0 : m(i, j);
    // The three arc tangents (c, b, a) together.
    const double ys[3] = {s * m(i, j), -s * m(i, k), -s * (m(k, j) * cosC - sinC * m(k, i))};
    const double xs[3] = {m(i, i), cosB, m(j, j) * cosC - sinC * m(j, i)};
    double t[3];
    dvhost::math::atan2Three(ys, xs, t);
    const double c = locked ? 0.0 : t[0], b = t[1], a = t[2];

    MVector angles;
    angles[static_cast<unsigned int>(i)] = a;
    angles[static_cast<unsigned int>(j)] = b;
    angles[static_cast<unsigned int>(k)] = c;
    return MEulerRotation(angles, ord);
}

// A quaternion's angles straight from its rotation matrix's elements (those of
// MQuaternion::asMatrix): that matrix is a rotation already, so it needs no
// taking apart into scale and shear first.
MEulerRotation anglesOf(const MQuaternion& q, MEulerRotation::RotationOrder ord)
{
    const double n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n > 0.0)) return MEulerRotation(0.0, 0.0, 0.0, ord);
    const double t = 2.0 / n;
    const double xx = t * q.x * q.x, yy = t * q.y * q.y, zz = t * q.z * q.z;
    const double xy = t * q.x * q.y, xz = t * q.x * q.z, yz = t * q.y * q.z;
    const double xw = t * q.x * q.w, yw = t * q.y * q.w, zw = t * q.z * q.w;
    const double rows[3][3] = {{1.0 - (yy + zz), xy + zw, xz - yw},
                               {xy - zw, 1.0 - (xx + zz), yz + xw},
                               {xz + yw, yz - xw, 1.0 - (xx + yy)}};
    return anglesOfRows([&](int r, int c) { return rows[r][c]; }, ord);
}

// The turn about one axis as a quaternion, from sin and cos of the half angle.
MQuaternion turnAbout(int axis, double sinHalf, double cosHalf)
{
    double v[3] = {0.0, 0.0, 0.0};
    v[axis] = sinHalf;
    return {v[0], v[1], v[2], cosHalf};
}

}  // namespace

MEulerRotation& MEulerRotation::operator=(const MQuaternion& q)
{
    return *this = anglesOf(q, order);
}

MEulerRotation& MEulerRotation::operator=(const MMatrix& m)
{
    return *this = decompose(m, order);
}

MEulerRotation& MEulerRotation::setValue(double xx, double yy, double zz, RotationOrder ord)
{
    return *this = MEulerRotation(xx, yy, zz, ord);
}

MEulerRotation& MEulerRotation::setValue(const MQuaternion& q, RotationOrder ord)
{
    return *this = anglesOf(q, ord);
}

MEulerRotation MEulerRotation::operator+(const MEulerRotation& other) const
{
    const MEulerRotation o = other.order == order ? other : other.reorder(order);
    return {x + o.x, y + o.y, z + o.z, order};
}

MEulerRotation& MEulerRotation::operator+=(const MEulerRotation& other)
{
    return *this = *this + other;
}

MEulerRotation MEulerRotation::operator-(const MEulerRotation& other) const
{
    return *this + (-(other.order == order ? other : other.reorder(order)));
}

MEulerRotation& MEulerRotation::operator-=(const MEulerRotation& other)
{
    return *this = *this - other;
}

MEulerRotation MEulerRotation::operator*(const MEulerRotation& right) const
{
    return decompose(asMatrix() * right.asMatrix(), order);
}

MEulerRotation& MEulerRotation::operator*=(const MEulerRotation& right)
{
    return *this = *this * right;
}

MEulerRotation MEulerRotation::operator*(const MQuaternion& right) const
{
    return decompose(asMatrix() * right.asMatrix(), order);
}

bool MEulerRotation::isEquivalent(const MEulerRotation& other, double tolerance) const
{
    return order == other.order && asVector().isEquivalent(other.asVector(), tolerance);
}

bool MEulerRotation::isZero(double tolerance) const
{
    return asVector().isEquivalent(MVector::zero, tolerance);
}

MMatrix MEulerRotation::asMatrix() const
{
    return asQuaternion().asMatrix();
}

MQuaternion MEulerRotation::asQuaternion() const
{
    const Axes axes = axesOf(order);
    const MVector angles = asVector();
    const double half[3] = {0.5 * angles[axes.first], 0.5 * angles[axes.middle], 0.5 * angles[axes.last]};
    double sines[3], cosines[3];
    dvhost::math::sinCos3(half, sines, cosines);
    return turnAbout(axes.first, sines[0], cosines[0]) * turnAbout(axes.middle, sines[1], cosines[1]) *
           turnAbout(axes.last, sines[2], cosines[2]);
}

MEulerRotation MEulerRotation::inverse() const
{
    return {-x, -y, -z, reversed(order)};
}

MEulerRotation& MEulerRotation::invertIt()
{
    return *this = inverse();
}

MEulerRotation MEulerRotation::reorder(RotationOrder ord) const
{
    return decompose(asMatrix(), ord);
}

MEulerRotation& MEulerRotation::reorderIt(RotationOrder ord)
{
    return *this = reorder(ord);
}

MEulerRotation MEulerRotation::bound() const
{
    return {wrap(x), wrap(y), wrap(z), order};
}

MEulerRotation& MEulerRotation::boundIt()
{
    return *this = bound();
}

MEulerRotation MEulerRotation::alternateSolution() const
{
    return alternateTriple(*this).bound();
}

MEulerRotation MEulerRotation::closestSolution(const MEulerRotation& target) const
{
    // Each triple is brought to the whole turns nearest the goal, so bounding
    // the alternate first would only add whole turns that this takes away again.
    const MEulerRotation goal = target.order == order ? target : target.reorder(order);
    const MEulerRotation direct = nearestTurns(*this, goal);
    // The alternate lies a half turn away on the first and last axes, so it is
    // at least 2 pi - d from the goal when the direct triple is d from it: a
    // direct triple within pi of the goal (a small turn, as most edits are) is
    // the nearer one. The margin keeps rounding from deciding a near tie.
    const double directDistance = distance(direct, goal);
    if (directDistance < kPi - kTieMargin) return direct;
    const MEulerRotation alternate = nearestTurns(alternateTriple(*this), goal);
    return distance(alternate, goal) < directDistance ? alternate : direct;
}

MEulerRotation& MEulerRotation::setToClosestSolution(const MEulerRotation& target)
{
    return *this = closestSolution(target);
}

MEulerRotation MEulerRotation::decompose(const MMatrix& matrix, RotationOrder ord)
{
    // The rotation left once scale and shear are taken out.
    const dvhost::math::LinearParts parts = dvhost::math::decomposeLinear(matrix);
    return anglesOfRows([&](int r, int c) { return parts.axes[r][static_cast<unsigned int>(c)]; }, ord);
}

const MEulerRotation MEulerRotation::identity(0.0, 0.0, 0.0, MEulerRotation::kXYZ);
