#pragma once
// Walks the points of any geometry shape: a curve's or surface's CVs, a mesh's
// vertices, a lattice's points (all, or those of a component of the shape's own
// kind), in index order. Attaches to every geometry shape, or a transform with
// one below it; cameras and other nodes report failure. Callers that try the
// curve, surface and mesh iterators first reach this one for lattices.

#include <maya/MApiExport.h>
#include <maya/MItPointsBase.h>

class DV_API MItGeometry : public MItPointsBase {
public:
    explicit MItGeometry(const MDagPath& path, MStatus* status = nullptr);
    MItGeometry(const MDagPath& path, const MObject& component, MStatus* status = nullptr);
};
