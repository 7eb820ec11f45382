#pragma once
// Walks the vertices of a mesh (all, or those of a vertex component) in index
// order. Attaches only to a mesh shape, or a transform with one below it.

#include <maya/MApiExport.h>
#include <maya/MItPointsBase.h>

class DV_API MItMeshVertex : public MItPointsBase {
public:
    explicit MItMeshVertex(const MDagPath& mesh, const MObject& component = MObject::kNullObj,
                           MStatus* status = nullptr);
    // The mesh's vertices changed: its dependants evaluate again.
    MStatus updateSurface();
};
