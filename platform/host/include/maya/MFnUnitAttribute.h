#pragma once
// Attributes of a number with a unit: an angle (held in radians, shown in
// degrees by MEL and scene files), a distance (held in centimetres) or a time
// (held in seconds, shown by MEL and scene files in the UI time unit,
// MTime::uiUnit). Each is a double; a default or limit given as a double is in
// the held unit. A unit attribute is also numeric: MFnNumericAttribute attaches
// to it as well. create fails with kInvalidParameter (and the null object) for an
// empty name or kInvalid/kLast.

#include <maya/MApiExport.h>
#include <maya/MFnAttribute.h>
#include <maya/MTime.h>

class DV_API MFnUnitAttribute : public MFnAttribute {
public:
    enum Type { kInvalid = 0, kAngle, kDistance, kTime, kLast };

    MFnUnitAttribute() = default;
    explicit MFnUnitAttribute(const MObject& attribute, MStatus* status = nullptr);

    MFn::Type type() const override;

    MObject create(const MString& fullName, const MString& briefName, Type unitType, double defaultValue = 0.0,
                   MStatus* status = nullptr);
    // A time attribute whose default is the time given, in whatever unit.
    MObject create(const MString& fullName, const MString& briefName, const MTime& defaultValue,
                   MStatus* status = nullptr);
    Type unitType(MStatus* status = nullptr) const;

    MStatus setDefault(double value);
    MStatus getDefault(double& value) const;
    MStatus setMin(double value);
    MStatus setMax(double value);
};
