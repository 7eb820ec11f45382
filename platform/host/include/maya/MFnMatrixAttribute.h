#pragma once
// Matrix attributes (default: the identity). Both precisions hold doubles here.

#include <maya/MApiExport.h>
#include <maya/MFnAttribute.h>

class DV_API MFnMatrixAttribute : public MFnAttribute {
public:
    enum Type { kFloat = 0, kDouble };

    MFnMatrixAttribute() = default;
    explicit MFnMatrixAttribute(const MObject& attribute, MStatus* status = nullptr);

    MFn::Type type() const override;

    MObject create(const MString& fullName, const MString& briefName, Type matrixType = kDouble,
                   MStatus* status = nullptr);
};
