/*
 * Holds a length as a number with its unit and passes centimetresPer to the shared unit helpers as
 * the scale for conversions.
 */
#include <maya/MDistance.h>

#include "api/base/UnitValue.h"

namespace {

// Centimetres per unit; 0 for kInvalid and kLast.
double centimetresPer(MDistance::Unit unit)
{
    switch (unit) {
    // The four imperial factors follow from the inch: a foot is 12 * 2.54 = 30.48, a yard three
    // feet and a mile 5280 feet.
    case MDistance::kInches: return 2.54;
    case MDistance::kFeet: return 30.48;
    case MDistance::kYards: return 91.44;
    case MDistance::kMiles: return 160934.4;
    case MDistance::kMillimeters: return 0.1;
    case MDistance::kCentimeters: return 1.0;
    case MDistance::kKilometers: return 100000.0;
    case MDistance::kMeters: return 100.0;
    default: return 0.0;
    }
}

} // namespace

// An unusable unit has the factor 0 and is replaced by centimetres, with the number unchanged.
MDistance::MDistance(double value, Unit unit) : m_value(value), m_unit(centimetresPer(unit) > 0.0 ? unit : kCentimeters) {}

double MDistance::as(Unit unit) const { return dvhost::units::convert(m_value, m_unit, unit, centimetresPer); }

MStatus MDistance::setValue(double value)
{
    m_value = value;
    return MStatus::kSuccess;
}

MStatus MDistance::setUnit(Unit unit) { return dvhost::units::changeUnit(m_value, m_unit, unit, centimetresPer); }
