#pragma once
// Attributes that pick one of named values (fields). The value is a short;
// addField names one value ("Linear" = 0, "Smooth" = 1). A name or a value used
// twice fails with kInvalidParameter, as do an empty name and lookups of a
// field the attribute does not have.

#include <maya/MApiExport.h>
#include <maya/MFnAttribute.h>
#include <maya/MString.h>

class DV_API MFnEnumAttribute : public MFnAttribute {
public:
    MFnEnumAttribute() = default;
    explicit MFnEnumAttribute(const MObject& attribute, MStatus* status = nullptr);

    MFn::Type type() const override;

    MObject create(const MString& fullName, const MString& briefName, short defaultValue = 0, MStatus* status = nullptr);
    MStatus addField(const MString& fieldName, short value);
    MString fieldName(short value, MStatus* status = nullptr) const;
    short fieldIndex(const MString& fieldName, MStatus* status = nullptr) const;
    MStatus getMin(short& value) const;
    MStatus getMax(short& value) const;
    MStatus setDefault(short value);
    MStatus setDefault(const MString& fieldName);
    MStatus getDefault(short& value) const;
};
