// The public point iterators: thin front ends of PointIterator.
#include <maya/MItCurveCV.h>
#include <maya/MItGeometry.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSurfaceCV.h>

#include "core/MainThread.h"
#include "scene/SceneError.h"
#include "scene/geometry/PointIterator.h"

namespace sc = dvhost::scene;

MItPointsBase::MItPointsBase() : m_walk(std::make_unique<sc::PointIterator>()) {}

// Defined here, where PointIterator is a complete type, because the unique_ptr has to delete it.
MItPointsBase::~MItPointsBase() = default;

// Binds the iterator to a shape and puts it at the first point; constructors and reset all come
// through here. The walk holds the real state, and the members filled below are copies of it that
// must be refreshed together on each attach, a failed one included, or they would describe the
// former shape.
MStatus MItPointsBase::attach(const MDagPath& path, const MObject& component, int kind, bool rowsInU)
{
    // Kinds 0, 1 and 2 ask for one sort of component. Any other value, such as the -1 of
    // MItGeometry, leaves this empty, so no particular sort is demanded.
    std::optional<sc::ComponentKind> served;
    if (kind == 0) served = sc::ComponentKind::CurveCV;
    else if (kind == 1) served = sc::ComponentKind::SurfaceCV;
    else if (kind == 2) served = sc::ComponentKind::MeshVertex;
    const MStatus status = m_walk->attach(path, component, served, rowsInU);
    m_position = 0;
    m_row = 0;
    m_count = m_walk->count();
    m_order = m_walk->order();
    m_first = m_walk->first();
    m_points = m_walk->points();
    m_shapeAlive = m_walk->shapeAlive();
    // Forgets the last converted move, since its object-space form was worked out for the previous
    // path.
    m_movedIn = MSpace::kInvalid;
    return status;
}

unsigned int MItPointsBase::count(MStatus* status) const
{
    dvSetStatus(status, m_walk->attached() ? MStatus::kSuccess : MStatus::kFailure);
    return static_cast<unsigned int>(m_walk->count());
}

namespace {

// Out of the way of the per-point path.
[[gnu::cold, gnu::noinline]] MStatus refuseOffMainThread(const char* entry)
{
    dvhost::reportOffMainThread(entry);
    return MStatus::kFailure;
}

} // namespace

MPoint MItPointsBase::position(MSpace::Space space, MStatus* status) const
{
    MPoint p;
    // The thread test is written out so that the report sits in the cold function. On failure the
    // caller gets a default point, and the status is what tells.
    const MStatus s = dvhost::onMainThread() ? m_walk->position(m_position, p, space)
                                               : refuseOffMainThread("point iterator position");
    dvSetStatus(status, s.statusCode());
    return p;
}

MStatus MItPointsBase::setPosition(const MPoint& point, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("point iterator setPosition", MStatus::kFailure);
    return m_walk->setPosition(m_position, point, space);
}

MStatus MItPointsBase::translateByChecked(const MVector& vector, MSpace::Space space)
{
    if (!dvhost::onMainThread()) return refuseOffMainThread("point iterator translateBy");
    MPoint* p = currentPoint();
    if (!p) return MStatus::kFailure;
    MVector move;
    // Converted before anything is written, so a refused move leaves both the point and the
    // remembered move unchanged. Under a shape scaled by 2, a world move of (4, 0, 0) comes to (2,
    // 0, 0) in object space.
    const MStatus status = m_walk->objectMove(vector, space, move);
    if (!status) return status;
    // The space, the vector and its object form are one record and must be stored together; the
    // object form holds only for that space and vector.
    m_movedIn = space;
    m_movedBy = vector;
    m_moveInObject = move;
    // Writes straight into the point's storage. The shape is not updated here; that is left to
    // updateShape once the caller has moved its points.
    p->x += move.x;
    p->y += move.y;
    p->z += move.z;
    return MStatus::kSuccess;
}

MStatus MItPointsBase::updateShape()
{
    DV_MAIN_THREAD_ONLY("point iterator update", MStatus::kFailure);
    try {
        return m_walk->update();
    } catch (const sc::SceneError&) {
        // A SceneError becomes a status here, so it does not pass through the public API into
        // plug-in code.
        return MStatus::kFailure;
    }
}

MItCurveCV::MItCurveCV(const MDagPath& curve, const MObject& component, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItCurveCV::MItCurveCV", status, );
    dvSetStatus(status, attach(curve, component, 0, false).statusCode());
}

MStatus MItCurveCV::reset(const MDagPath& curve, const MObject& component)
{
    DV_MAIN_THREAD_ONLY("MItCurveCV::reset", MStatus::kFailure);
    // Goes through attach again, so position, row and cached points all start over.
    return attach(curve, component, 0, false);
}

MStatus MItCurveCV::updateCurve() { return updateShape(); }

MItSurfaceCV::MItSurfaceCV(const MDagPath& surface, const MObject& component, bool useURows, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItSurfaceCV::MItSurfaceCV", status, );
    // useURows fixes how the walk groups points into rows, which isRowDone and nextRow then
    // follow.
    dvSetStatus(status, attach(surface, component, 1, useURows).statusCode());
}

bool MItSurfaceCV::isRowDone(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    // True from the row's end position onwards. In a surface walked in full rows of 4, row 0 is
    // done at position 4, and it stays the current row until nextRow is called.
    return m_position >= m_walk->rowEnd(m_row);
}

MStatus MItSurfaceCV::nextRow()
{
    if (isDone()) return MStatus::kFailure;
    ++m_row;
    // Jumps to the row's start from wherever the position is, so the rest of an unfinished row is
    // skipped. Once the whole iteration is done there is nothing to move to and the call fails.
    m_position = m_walk->rowStart(m_row);
    return MStatus::kSuccess;
}

MStatus MItSurfaceCV::getIndex(int& indexU, int& indexV) const
{
    if (isDone()) return MStatus::kFailure;
    const sc::Element e = m_walk->element(m_position);
    indexU = e[0];
    indexV = e[1];
    return MStatus::kSuccess;
}

MStatus MItSurfaceCV::updateSurface() { return updateShape(); }

MItMeshVertex::MItMeshVertex(const MDagPath& mesh, const MObject& component, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItMeshVertex::MItMeshVertex", status, );
    dvSetStatus(status, attach(mesh, component, 2, false).statusCode());
}

MStatus MItMeshVertex::updateSurface() { return updateShape(); }

MItGeometry::MItGeometry(const MDagPath& path, MStatus* status) : MItGeometry(path, MObject::kNullObj, status) {}

MItGeometry::MItGeometry(const MDagPath& path, const MObject& component, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItGeometry::MItGeometry", status, );
    dvSetStatus(status, attach(path, component, -1, false).statusCode());
}

MStatus MItGeometry::allPositions(MPointArray& positions, MSpace::Space space) const
{
    DV_MAIN_THREAD_ONLY("MItGeometry::allPositions", MStatus::kFailure);
    std::vector<MPoint> read;
    const MStatus status = m_walk->positions(read, space);
    // The caller's array is replaced only after a complete read.
    if (status) positions = MPointArray(std::move(read));
    return status;
}

MStatus MItGeometry::setAllPositions(const MPointArray& positions, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("MItGeometry::setAllPositions", MStatus::kFailure);
    const MStatus status = m_walk->setPositions(positions.items().data(), positions.length(), space);
    if (!status) return status;
    try {
        // Unlike setPosition, the bulk write updates the shape itself, so no separate update call
        // is needed after it.
        return m_walk->update();
    } catch (const sc::SceneError&) {
        return MStatus::kFailure;
    }
}
