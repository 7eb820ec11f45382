#include <maya/MEulerRotation.h>

#include <cmath>
#include <numbers>

#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>

#include "math/Decompose.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Below this the middle axis is at gimbal lock: the first and last axes coincide
// and only their combined turn is defined.
constexpr double kGimbal = 1.0e-12;

// The axes of an order in the order they apply (first, middle, last), and
// whether that is an even permutation of x, y, z.
struct Axes {
    int first;
    int middle;
    int last;
    bool even;
};

Axes axesOf(MEulerRotation::RotationOrder order)
{
    switch (order) {
    case MEulerRotation::kXYZ: return {0, 1, 2, true};
    case MEulerRotation::kYZX: return {1, 2, 0, true};
    case MEulerRotation::kZXY: return {2, 0, 1, true};
    case MEulerRotation::kXZY: return {0, 2, 1, false};
    case MEulerRotation::kYXZ: return {1, 0, 2, false};
    case MEulerRotation::kZYX: return {2, 1, 0, false};
    }
    return {0, 1, 2, true};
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

const MVector& axisVector(int axis)
{
    return axis == 0 ? MVector::xAxis : (axis == 1 ? MVector::yAxis : MVector::zAxis);
}

double wrap(double angle)
{
    return std::remainder(angle, kTwoPi);
}

// The angle plus whole turns that lies nearest to target.
double nearestTurn(double angle, double target)
{
    return angle + kTwoPi * std::round((target - angle) / kTwoPi);
}

MEulerRotation nearestTurns(const MEulerRotation& e, const MEulerRotation& target)
{
    return {nearestTurn(e.x, target.x), nearestTurn(e.y, target.y), nearestTurn(e.z, target.z), e.order};
}

double distance(const MEulerRotation& a, const MEulerRotation& b)
{
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

}  // namespace

MEulerRotation& MEulerRotation::operator=(const MQuaternion& q)
{
    return *this = decompose(q.asMatrix(), order);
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
    return *this = decompose(q.asMatrix(), ord);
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
    return MQuaternion(angles[axes.first], axisVector(axes.first)) *
           MQuaternion(angles[axes.middle], axisVector(axes.middle)) *
           MQuaternion(angles[axes.last], axisVector(axes.last));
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
    // R_first(pi) R_middle(pi - b) R_last(pi) == R_middle(b) for any three
    // distinct axes, so this triple gives the same rotation.
    const Axes axes = axesOf(order);
    MVector angles = asVector();
    angles[axes.first] += kPi;
    angles[axes.middle] = kPi - angles[axes.middle];
    angles[axes.last] += kPi;
    return MEulerRotation(angles, order).bound();
}

MEulerRotation MEulerRotation::closestSolution(const MEulerRotation& target) const
{
    const MEulerRotation goal = target.order == order ? target : target.reorder(order);
    const MEulerRotation direct = nearestTurns(*this, goal);
    const MEulerRotation alternate = nearestTurns(alternateSolution(), goal);
    return distance(alternate, goal) < distance(direct, goal) ? alternate : direct;
}

MEulerRotation& MEulerRotation::setToClosestSolution(const MEulerRotation& target)
{
    return *this = closestSolution(target);
}

MEulerRotation MEulerRotation::decompose(const MMatrix& matrix, RotationOrder ord)
{
    // With R = R_i(a) R_j(b) R_k(c) (row vectors; i, j, k the axes in the order
    // they apply, s = +1 for an even permutation of x, y, z and -1 otherwise):
    //   row i of R is (cos b cos c, s cos b sin c, -s sin b) on axes (i, j, k),
    // so c and b come from row i. a comes from rows j and k after c is taken
    // back out, which stays exact near gimbal lock where row i no longer
    // separates a from c.
    const dvhost::math::LinearParts parts = dvhost::math::decomposeLinear(matrix);
    const auto m = [&](int r, int c) { return parts.axes[r][static_cast<unsigned int>(c)]; };
    const Axes ax = axesOf(ord);
    const int i = ax.first, j = ax.middle, k = ax.last;
    const double s = ax.even ? 1.0 : -1.0;

    const double cosB = std::hypot(m(i, i), m(i, j));
    const double c = cosB < kGimbal ? 0.0 : std::atan2(s * m(i, j), m(i, i));
    const double b = std::atan2(-s * m(i, k), cosB);
    const double cosC = std::cos(c), sinC = s * std::sin(c);
    const double a = std::atan2(-s * (m(k, j) * cosC - sinC * m(k, i)), m(j, j) * cosC - sinC * m(j, i));

    MVector angles;
    angles[static_cast<unsigned int>(i)] = a;
    angles[static_cast<unsigned int>(j)] = b;
    angles[static_cast<unsigned int>(k)] = c;
    return MEulerRotation(angles, ord);
}

const MEulerRotation MEulerRotation::identity(0.0, 0.0, 0.0, MEulerRotation::kXYZ);
