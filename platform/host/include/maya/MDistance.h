#pragma once
// A distance: a value in a unit. The API and MEL both work in centimetres (the
// internal and the UI unit: the only one this host shows), so internalToUI and
// uiToInternal change nothing.

#include <maya/MApiExport.h>
#include <maya/MStatus.h>

class DV_API MDistance {
public:
    enum Unit { kInvalid = 0, kInches, kFeet, kYards, kMiles, kMillimeters, kCentimeters, kKilometers, kMeters, kLast };

    MDistance() = default;
    explicit MDistance(double value, Unit unit = kCentimeters);

    double value() const { return m_value; }
    Unit unit() const { return m_unit; }
    // The distance counted in `unit`; 0 for kInvalid.
    double as(Unit unit) const;
    double asCentimeters() const { return as(kCentimeters); }
    double asMillimeters() const { return as(kMillimeters); }
    double asMeters() const { return as(kMeters); }
    double asKilometers() const { return as(kKilometers); }
    double asInches() const { return as(kInches); }
    double asFeet() const { return as(kFeet); }
    double asYards() const { return as(kYards); }
    double asMiles() const { return as(kMiles); }
    MStatus setValue(double value);
    MStatus setUnit(Unit unit);

    static Unit uiUnit() { return kCentimeters; }
    static Unit internalUnit() { return kCentimeters; }
    static double internalToUI(double centimetres) { return centimetres; }
    static double uiToInternal(double centimetres) { return centimetres; }

private:
    double m_value = 0.0;
    Unit m_unit = kCentimeters;
};
