#pragma once
// String data objects: the values of typed kString attributes as MObjects.

#include <maya/MApiExport.h>
#include <maya/MFnData.h>
#include <maya/MString.h>

class DV_API MFnStringData : public MFnData {
public:
    MFnStringData() = default;
    explicit MFnStringData(const MObject& object, MStatus* status = nullptr);

    MFn::Type type() const override;

    // A new string data object; the set attaches to it.
    MObject create(const MString& text, MStatus* status = nullptr);
    MString string(MStatus* status = nullptr) const;
    MStatus set(const MString& text);
};
