#pragma once
// What MAngle and MDistance share: a value counted in a unit, every unit a
// factor of the internal one (`per` answers it; 0 for kInvalid and kLast).

#include <maya/MStatus.h>

namespace dvhost::units {

// The value counted in `to`; 0 when `to` is no unit.
template <class Unit>
double convert(double value, Unit from, Unit to, double (*per)(Unit))
{
    const double factor = per(to);
    return factor > 0.0 ? value * per(from) / factor : 0.0;
}

// Counts the same amount in the new unit; no unit fails and changes nothing.
template <class Unit>
MStatus changeUnit(double& value, Unit& unit, Unit to, double (*per)(Unit))
{
    if (per(to) <= 0.0) return MStatus::kInvalidParameter;
    value = convert(value, unit, to, per);
    unit = to;
    return MStatus::kSuccess;
}

} // namespace dvhost::units
