#pragma once
// An angle: a value in a unit. The API works in radians (the internal unit);
// MEL and scene files show degrees (the UI unit, the only one this host shows),
// so internalToUI turns radians into degrees and uiToInternal back.

#include <maya/MApiExport.h>
#include <maya/MStatus.h>

class DV_API MAngle {
public:
    enum Unit { kInvalid = 0, kRadians, kDegrees, kAngMinutes, kAngSeconds, kLast };

    MAngle() = default;
    explicit MAngle(double value, Unit unit = kRadians);

    double value() const { return m_value; }
    Unit unit() const { return m_unit; }
    // The angle counted in `unit`; 0 for kInvalid.
    double as(Unit unit) const;
    double asRadians() const { return as(kRadians); }
    double asDegrees() const { return as(kDegrees); }
    double asAngMinutes() const { return as(kAngMinutes); }
    double asAngSeconds() const { return as(kAngSeconds); }
    MStatus setValue(double value);
    // The same angle, counted in the new unit; kInvalid fails and changes nothing.
    MStatus setUnit(Unit unit);

    static Unit uiUnit() { return kDegrees; }
    static Unit internalUnit() { return kRadians; }
    static double internalToUI(double radians);
    static double uiToInternal(double degrees);

private:
    double m_value = 0.0;
    Unit m_unit = kRadians;
};
