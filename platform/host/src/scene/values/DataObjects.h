#pragma once
// Data objects: values of typed and matrix attributes handed out as MObjects
// (MPlug::getValue(MObject&), MFnMatrixData::create, MFnStringData::create).
// Each holds its own copy of the value.

#include <string>

#include "core/Object.h"
#include "scene/values/Data.h"

namespace dvhost::scene {

class MatrixData : public Object {
public:
    explicit MatrixData(const Matrix4& value = {}) : matrix(value) {}
    MFn::Type apiType() const override { return MFn::kMatrixData; }
    bool hasFn(MFn::Type type) const override
    {
        return type == MFn::kMatrixData || type == MFn::kData || type == MFn::kBase;
    }
    const char* apiTypeName() const override { return "kMatrixData"; }
    Matrix4 matrix;
};

class StringData : public Object {
public:
    explicit StringData(std::string value = {}) : text(std::move(value)) {}
    MFn::Type apiType() const override { return MFn::kStringData; }
    bool hasFn(MFn::Type type) const override
    {
        return type == MFn::kStringData || type == MFn::kData || type == MFn::kBase;
    }
    const char* apiTypeName() const override { return "kStringData"; }
    std::string text;
};

} // namespace dvhost::scene
