#pragma once
// The function set of polygon meshes: vertex positions, and the faces as
// counts and vertex lists. Attaches to a mesh shape, or, from a DAG path, to
// the first mesh shape below a transform.
//
// Positions are in object space (kObject and the other spaces but kWorld) or
// world space (kWorld, through the shape's inclusive matrix). Setting points is
// an API edit: at once, not undoable; the mesh's dependants evaluate again.
// getPoints and setPoints read and write every vertex at once (a million cost a
// copy). setPoints takes exactly one point per vertex; an index out of range, a
// wrong count or a point that is not finite fails with kInvalidParameter and
// changes nothing; a deleted mesh, kInvalid, or in world space a world matrix
// without inverse, fails with kFailure.

#include <maya/MApiExport.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class DV_API MFnMesh : public MFnDagNode {
public:
    MFnMesh() = default;
    explicit MFnMesh(const MObject& mesh, MStatus* status = nullptr);
    explicit MFnMesh(const MDagPath& path, MStatus* status = nullptr);

    MFn::Type type() const override;

    int numVertices(MStatus* status = nullptr) const;
    int numPolygons(MStatus* status = nullptr) const;
    int numFaceVertices(MStatus* status = nullptr) const;

    MStatus getPoints(MPointArray& points, MSpace::Space space = MSpace::kObject) const;
    MStatus setPoints(const MPointArray& points, MSpace::Space space = MSpace::kObject);
    MStatus getPoint(int vertexId, MPoint& point, MSpace::Space space = MSpace::kObject) const;
    MStatus setPoint(int vertexId, const MPoint& point, MSpace::Space space = MSpace::kObject);

    // Vertices per face, and the faces' vertex indices one face after another.
    MStatus getVertices(MIntArray& vertexCount, MIntArray& vertexList) const;
    MStatus getPolygonVertices(int polygonId, MIntArray& vertexList) const;

    // Tells the mesh's dependants that it changed (the set calls do it already).
    MStatus updateSurface();
};
