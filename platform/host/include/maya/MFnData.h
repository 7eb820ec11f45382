#pragma once
// Base of the function sets for data objects (the values of typed attributes).

#include <maya/MApiExport.h>
#include <maya/MFnBase.h>

class DV_API MFnData : public MFnBase {
public:
    enum Type {
        kInvalid = 0,
        kNumeric,
        kPlugin,
        kPluginGeometry,
        kString,
        kMatrix,
        kStringArray,
        kDoubleArray,
        kIntArray,
        kPointArray,
        kVectorArray,
        kLast
    };

    MFn::Type type() const override;
};
