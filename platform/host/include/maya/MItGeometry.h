#pragma once
// Walks the points of any geometry shape: a curve's or surface's CVs, a mesh's
// vertices, a lattice's points (all, or those of a component of the shape's own
// kind), in index order. Attaches to every geometry shape, or a transform with
// one below it; cameras and other nodes report failure. Callers that try the
// curve, surface and mesh iterators first reach this one for lattices.
//
// allPositions and setAllPositions read and write every point of the walk at
// once, in walk order (where the walk stands does not matter): a million points
// cost a copy, not a million calls. setAllPositions takes exactly count()
// points; another length or a point that is not finite fails with
// kInvalidParameter, a deleted shape (or, in world space, a world matrix
// without inverse) with kFailure, and then nothing changes. It tells the
// shape's dependants, as MFnMesh::setPoints does.

#include <maya/MApiExport.h>
#include <maya/MItPointsBase.h>
#include <maya/MPointArray.h>

class DV_API MItGeometry : public MItPointsBase {
public:
    explicit MItGeometry(const MDagPath& path, MStatus* status = nullptr);
    MItGeometry(const MDagPath& path, const MObject& component, MStatus* status = nullptr);

    MStatus allPositions(MPointArray& positions, MSpace::Space space = MSpace::kObject) const;
    MStatus setAllPositions(const MPointArray& positions, MSpace::Space space = MSpace::kObject);
};
