/*
 * Holds an angle as a number with its unit and passes radiansPer to the shared unit helpers as the
 * scale for conversions.
 */
#include <maya/MAngle.h>

#include "api/base/UnitValue.h"

#include "math/Angles.h"

namespace {

// Radians per unit; 0 for kInvalid and kLast.
double radiansPer(MAngle::Unit unit)
{
    constexpr double degree = dvhost::math::radians(1.0);
    switch (unit) {
    case MAngle::kRadians: return 1.0;
    case MAngle::kDegrees: return degree;
    // Minutes and seconds are fractions of the degree above, so 60 kAngMinutes equal one degree,
    // about 0.01745 radians.
    case MAngle::kAngMinutes: return degree / 60.0;
    case MAngle::kAngSeconds: return degree / 3600.0;
    default: return 0.0;
    }
}

} // namespace

// A factor of 0 marks an unusable unit. The number is then kept as radians: 2.0 with kInvalid is 2
// radians.
MAngle::MAngle(double value, Unit unit) : m_value(value), m_unit(radiansPer(unit) > 0.0 ? unit : kRadians) {}

double MAngle::as(Unit unit) const { return dvhost::units::convert(m_value, m_unit, unit, radiansPer); }

MStatus MAngle::setValue(double value)
{
    m_value = value;
    return MStatus::kSuccess;
}

MStatus MAngle::setUnit(Unit unit) { return dvhost::units::changeUnit(m_value, m_unit, unit, radiansPer); }

double MAngle::internalToUI(double radians) { return dvhost::math::degrees(radians); }
double MAngle::uiToInternal(double degrees) { return dvhost::math::radians(degrees); }
