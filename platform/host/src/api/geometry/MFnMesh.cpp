/*
 * Reads and edits the geometry of a mesh shape through the function set's attached object. Each
 * query or edit first resolves that object again with meshOf, so a shape that has died since
 * attachment gives a failure instead of stale data. Whole-mesh point access goes through a
 * PointIterator, while single points index the vertex array directly and convert between spaces
 * here. Topology is kept as two flat arrays, vertices per face and the vertex indices of the faces
 * end to end. Edits to points must be followed by pointsChanged, which the setters call
 * themselves.
 */
#include <maya/MFnMesh.h>

#include <cmath>

#include <maya/MMatrix.h>

#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"
#include "scene/geometry/PointIterator.h"
#include "scene/geometry/ShapeNodes.h"

namespace sc = dvhost::scene;

namespace {

// Null when the attached object is not a mesh or is no longer alive. The status is written in both
// cases, so callers may pass theirs straight through and only test the pointer.
sc::MeshShape* meshOf(const MFnMesh& fn, MStatus* status = nullptr)
{
    auto* mesh = dynamic_cast<sc::MeshShape*>(sc::dagNodeOf(dvhost::attachedTo(fn)));
    dvSetStatus(status, mesh && mesh->alive() ? MStatus::kSuccess : MStatus::kFailure);
    return mesh && mesh->alive() ? mesh : nullptr;
}

// The matrix from object to the asked space, and back.
MMatrix toSpace(sc::MeshShape& mesh, MSpace::Space space)
{
    // Only kWorld yields a real matrix; any other space value gives the identity and so means
    // object space.
    return space == MSpace::kWorld ? sc::pathTo(mesh).inclusiveMatrix() : MMatrix();
}

bool isFinite(const MPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Divides out w, so (2, 4, 6, 2) becomes (1, 2, 3). A w of 0 cannot be divided by, so x, y and z
// are then taken as they are.
MPoint cartesian(const MPoint& p) { return p.w != 0.0 && p.w != 1.0 ? MPoint(p.x / p.w, p.y / p.w, p.z / p.w) : MPoint(p.x, p.y, p.z); }

} // namespace

MFnMesh::MFnMesh(const MObject& mesh, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMesh::MFnMesh", status, );
    MStatus s = setObject(mesh);
    dvSetStatus(status, s.statusCode());
}

MFnMesh::MFnMesh(const MDagPath& path, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMesh::MFnMesh", status, );
    sc::Node* node = sc::nodeOf(path);
    // A path to a transform is accepted too: the first mesh among the shapes below it is used. If
    // there is none, node stays as it was and setObject decides about it.
    if (node && !dynamic_cast<sc::MeshShape*>(node))
        for (sc::Node* shape : sc::shapesBelow(*node))
            if (dynamic_cast<sc::MeshShape*>(shape)) {
                node = shape;
                break;
            }
    MStatus s = node ? setObject(sc::pathTo(*node).node()) : MStatus(MStatus::kInvalidParameter);
    dvSetStatus(status, s.statusCode());
}

MFn::Type MFnMesh::type() const { return MFn::kMesh; }

int MFnMesh::numVertices(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMesh::numVertices", status, 0);
    sc::MeshShape* mesh = meshOf(*this, status);
    // An empty mesh and a failed call both give 0; only the status tells them apart. The two
    // counts below work alike.
    return mesh ? static_cast<int>(mesh->geometry.vertices.size()) : 0;
}

int MFnMesh::numPolygons(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMesh::numPolygons", status, 0);
    sc::MeshShape* mesh = meshOf(*this, status);
    return mesh ? static_cast<int>(mesh->geometry.faceCounts.size()) : 0;
}

int MFnMesh::numFaceVertices(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMesh::numFaceVertices", status, 0);
    sc::MeshShape* mesh = meshOf(*this, status);
    // Counts a vertex once for each face that uses it: a closed cube has 8 vertices and 6 polygons
    // but 24 face vertices.
    return mesh ? static_cast<int>(mesh->geometry.faceVertices.size()) : 0;
}

MStatus MFnMesh::getPoints(MPointArray& points, MSpace::Space space) const
{
    DV_MAIN_THREAD_ONLY("MFnMesh::getPoints", MStatus::kFailure);
    sc::MeshShape* mesh = meshOf(*this);
    if (!mesh) return MStatus::kFailure;
    sc::PointIterator walk;
    // Read into a local first, so the caller's array keeps its contents if attaching or reading
    // fails.
    std::vector<MPoint> read;
    MStatus status = walk.attach(sc::pathTo(*mesh), MObject::kNullObj, sc::ComponentKind::MeshVertex);
    if (status) status = walk.positions(read, space);
    if (status) points = MPointArray(std::move(read));
    return status;
}

MStatus MFnMesh::setPoints(const MPointArray& points, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("MFnMesh::setPoints", MStatus::kFailure);
    sc::MeshShape* mesh = meshOf(*this);
    if (!mesh) return MStatus::kFailure;
    sc::PointIterator walk;
    MStatus status = walk.attach(sc::pathTo(*mesh), MObject::kNullObj, sc::ComponentKind::MeshVertex);
    if (status) status = walk.setPositions(points.items().data(), points.length(), space);
    // The shape is told once after the whole array has been written, and not at all when the write
    // was refused.
    if (status) mesh->pointsChanged();
    return status;
}

MStatus MFnMesh::getPoint(int vertexId, MPoint& point, MSpace::Space space) const
{
    DV_MAIN_THREAD_ONLY("MFnMesh::getPoint", MStatus::kFailure);
    sc::MeshShape* mesh = meshOf(*this);
    if (!mesh) return MStatus::kFailure;
    if (vertexId < 0 || static_cast<size_t>(vertexId) >= mesh->geometry.vertices.size()) return MStatus::kInvalidParameter;
    // Points are row vectors, so the matrix stands on the right.
    point = mesh->geometry.vertices[static_cast<size_t>(vertexId)] * toSpace(*mesh, space);
    return MStatus::kSuccess;
}

MStatus MFnMesh::setPoint(int vertexId, const MPoint& point, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("MFnMesh::setPoint", MStatus::kFailure);
    sc::MeshShape* mesh = meshOf(*this);
    if (!mesh) return MStatus::kFailure;
    // A NaN or infinite coordinate is refused before it can reach the stored geometry.
    if (vertexId < 0 || static_cast<size_t>(vertexId) >= mesh->geometry.vertices.size() || !isFinite(point))
        return MStatus::kInvalidParameter;
    MStatus inverted;
    const MMatrix back = toSpace(*mesh, space).inverse(&inverted);
    // A transform scaled to 0 along an axis has no inverse, so no object-space point can be worked
    // out from a world one and the vertex stays unchanged.
    if (!inverted) return MStatus::kInvalidParameter;
    // With the shape moved 10 along x, a world point (12, 0, 0) is stored as (2, 0, 0). The inner
    // cartesian accepts a point given with its own w, the outer one makes sure the stored vertex
    // has w 1.
    mesh->geometry.vertices[static_cast<size_t>(vertexId)] = cartesian(cartesian(point) * back);
    mesh->pointsChanged();
    return MStatus::kSuccess;
}

MStatus MFnMesh::getVertices(MIntArray& vertexCount, MIntArray& vertexList) const
{
    DV_MAIN_THREAD_ONLY("MFnMesh::getVertices", MStatus::kFailure);
    sc::MeshShape* mesh = meshOf(*this);
    if (!mesh) return MStatus::kFailure;
    const auto& g = mesh->geometry;
    // For a quad followed by a triangle, vertexCount is {4, 3} and vertexList holds 7 indices: the
    // first 4 belong to the quad, the last 3 to the triangle.
    vertexCount = MIntArray(g.faceCounts.data(), static_cast<unsigned int>(g.faceCounts.size()));
    vertexList = MIntArray(g.faceVertices.data(), static_cast<unsigned int>(g.faceVertices.size()));
    return MStatus::kSuccess;
}

MStatus MFnMesh::getPolygonVertices(int polygonId, MIntArray& vertexList) const
{
    DV_MAIN_THREAD_ONLY("MFnMesh::getPolygonVertices", MStatus::kFailure);
    sc::MeshShape* mesh = meshOf(*this);
    if (!mesh) return MStatus::kFailure;
    const auto& g = mesh->geometry;
    if (polygonId < 0 || static_cast<size_t>(polygonId) >= g.faceCounts.size()) return MStatus::kInvalidParameter;
    // The start of a face is the sum of the counts before it. With counts {4, 3}, polygon 1 starts
    // at 4 and takes entries 4 to 6. The sum is redone on each call, so a walk over all polygons
    // is cheaper through getVertices.
    size_t first = 0;
    for (int face = 0; face < polygonId; ++face) first += static_cast<size_t>(g.faceCounts[static_cast<size_t>(face)]);
    const int count = g.faceCounts[static_cast<size_t>(polygonId)];
    vertexList = MIntArray(g.faceVertices.data() + first, static_cast<unsigned int>(count));
    return MStatus::kSuccess;
}

MStatus MFnMesh::updateSurface()
{
    DV_MAIN_THREAD_ONLY("MFnMesh::updateSurface", MStatus::kFailure);
    sc::MeshShape* mesh = meshOf(*this);
    if (!mesh) return MStatus::kFailure;
    // Only announces a change and writes no points. setPoint and setPoints have already done this
    // for their own edits.
    mesh->pointsChanged();
    return MStatus::kSuccess;
}
