#pragma once
// Attributes of a number with a unit: an angle (held in radians, shown in
// degrees by MEL and scene files), a distance (held in centimetres) or a time
// (held in the time UI unit's frames). Each is a double. A unit attribute is
// also numeric: MFnNumericAttribute attaches to it as well. create fails with
// kInvalidParameter (and the null object) for an empty name or kInvalid/kLast.

#include <maya/MApiExport.h>
#include <maya/MFnAttribute.h>

class DV_API MFnUnitAttribute : public MFnAttribute {
public:
    enum Type { kInvalid = 0, kAngle, kDistance, kTime, kLast };

    MFnUnitAttribute() = default;
    explicit MFnUnitAttribute(const MObject& attribute, MStatus* status = nullptr);

    MFn::Type type() const override;

    MObject create(const MString& fullName, const MString& briefName, Type unitType, double defaultValue = 0.0,
                   MStatus* status = nullptr);
    Type unitType(MStatus* status = nullptr) const;

    MStatus setDefault(double value);
    MStatus getDefault(double& value) const;
    MStatus setMin(double value);
    MStatus setMax(double value);
};
