#pragma once
// Numeric attributes: a single number of an MFnNumericData type, or a numeric
// compound of three numeric children (its value is its children's values; its
// type is k3Float, k3Double... after the children's type).
//
// create attaches the set to the new attribute. Failures (an empty name, a
// non-numeric type, a child that is not a simple numeric attribute or already
// has a parent) return the null object with kInvalidParameter.

#include <maya/MApiExport.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnNumericData.h>

class DV_API MFnNumericAttribute : public MFnAttribute {
public:
    MFnNumericAttribute() = default;
    explicit MFnNumericAttribute(const MObject& attribute, MStatus* status = nullptr);

    MFn::Type type() const override;

    MObject create(const MString& fullName, const MString& briefName, MFnNumericData::Type unitType,
                   double defaultValue = 0.0, MStatus* status = nullptr);
    MObject create(const MString& fullName, const MString& briefName, const MObject& child1,
                   const MObject& child2, const MObject& child3, MStatus* status = nullptr);
    // A compound of three floats named fullName + "X" / "Y" / "Z" (short briefName + "x"...).
    MObject createPoint(const MString& fullName, const MString& briefName, MStatus* status = nullptr);
    // A compound of three floats named fullName + "R" / "G" / "B".
    MObject createColor(const MString& fullName, const MString& briefName, MStatus* status = nullptr);

    MFnNumericData::Type unitType(MStatus* status = nullptr) const;

    // Defaults of simple attributes, converted to the attribute's type; the
    // three-value forms set a compound's children.
    MStatus setDefault(bool value);
    MStatus setDefault(int value);
    MStatus setDefault(float value);
    MStatus setDefault(double value);
    MStatus setDefault(double x, double y, double z);
    MStatus getDefault(double& value) const;

    MStatus setMin(double value);
    MStatus setMax(double value);
    bool hasMin(MStatus* status = nullptr) const;
    bool hasMax(MStatus* status = nullptr) const;
    MStatus getMin(double& value) const;
    MStatus getMax(double& value) const;
};
