#pragma once
// The numeric types of numeric attributes and data. The k2/k3 types are the
// values of numeric compounds (a compound of three floats is k3Float).

#include <maya/MApiExport.h>
#include <maya/MFnData.h>

class DV_API MFnNumericData : public MFnData {
public:
    enum Type {
        kInvalid = 0,
        kBoolean,
        kByte,
        kChar,
        kShort,
        k2Short,
        k3Short,
        kLong,
        kInt = kLong,
        k2Long,
        k2Int = k2Long,
        k3Long,
        k3Int = k3Long,
        kFloat,
        k2Float,
        k3Float,
        kDouble,
        k2Double,
        k3Double,
        kAddr,
        kLast
    };

    MFn::Type type() const override;
};
