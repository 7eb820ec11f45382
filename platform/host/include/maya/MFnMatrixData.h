#pragma once
// Matrix data objects: the values of matrix attributes as MObjects (what
// MPlug::getValue(MObject&) gives for a matrix plug).

#include <maya/MApiExport.h>
#include <maya/MFnData.h>
#include <maya/MMatrix.h>
#include <maya/MTransformationMatrix.h>

class DV_API MFnMatrixData : public MFnData {
public:
    MFnMatrixData() = default;
    explicit MFnMatrixData(const MObject& object, MStatus* status = nullptr);

    MFn::Type type() const override;

    // A new matrix data object holding the matrix; the set attaches to it.
    MObject create(const MMatrix& matrix, MStatus* status = nullptr);
    MObject create(const MTransformationMatrix& transformation, MStatus* status = nullptr);
    MMatrix matrix(MStatus* status = nullptr) const;
    // The matrix as a transformation (translation, rotation, scale and shear of it).
    MTransformationMatrix transformation(MStatus* status = nullptr) const;
    bool isTransformation(MStatus* status = nullptr) const;
    MStatus set(const MMatrix& matrix);
    MStatus set(const MTransformationMatrix& transformation);
};
