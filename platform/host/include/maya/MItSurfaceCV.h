#pragma once
// Walks the CVs of a NURBS surface (all, or those of a surface CV component) row
// by row. With rows in u (useURows, the default) a row is one v index, walked in
// u order; otherwise a row is one u index, walked in v order. isRowDone() turns
// true after a row's last CV; nextRow() goes to the next row's first. A plain
// next() loop visits every CV too, in the same order. index() is u * cvsInV + v.
// Attaches only to a nurbsSurface shape, or a transform with one below it.

#include <maya/MApiExport.h>
#include <maya/MItPointsBase.h>

class DV_API MItSurfaceCV : public MItPointsBase {
public:
    explicit MItSurfaceCV(const MDagPath& surface, const MObject& component = MObject::kNullObj,
                          bool useURows = true, MStatus* status = nullptr);

    bool isRowDone(MStatus* status = nullptr) const;
    MStatus nextRow();
    MStatus getIndex(int& indexU, int& indexV) const;
    // The surface's CVs changed: its dependants evaluate again.
    MStatus updateSurface();
};
