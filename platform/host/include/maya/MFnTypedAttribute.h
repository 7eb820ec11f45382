#pragma once
// Typed attributes: values that are data objects. This host serves
// MFnData::kString (a text) and MFnData::kMatrix; other types fail with kInvalidParameter.

#include <maya/MApiExport.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>

class DV_API MFnTypedAttribute : public MFnAttribute {
public:
    MFnTypedAttribute() = default;
    explicit MFnTypedAttribute(const MObject& attribute, MStatus* status = nullptr);

    MFn::Type type() const override;

    // defaultData: a string data object (MFnStringData) for kString; null for none.
    MObject create(const MString& fullName, const MString& briefName, MFnData::Type dataType,
                   const MObject& defaultData = MObject::kNullObj, MStatus* status = nullptr);
    MFnData::Type attrType(MStatus* status = nullptr) const;
};
