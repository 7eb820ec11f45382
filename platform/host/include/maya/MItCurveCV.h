#pragma once
// Walks the CVs of a NURBS curve (all, or those of a curve CV component) in index
// order. Attaches only to a nurbsCurve shape, or a transform with one below it;
// anything else reports failure (kInvalidParameter) and the walk is empty.

#include <maya/MApiExport.h>
#include <maya/MItPointsBase.h>

class DV_API MItCurveCV : public MItPointsBase {
public:
    explicit MItCurveCV(const MDagPath& curve, const MObject& component = MObject::kNullObj, MStatus* status = nullptr);
    MStatus reset(const MDagPath& curve, const MObject& component = MObject::kNullObj);
    using MItPointsBase::reset;
    // The curve's CVs changed: its dependants evaluate again.
    MStatus updateCurve();
};
