// The public point iterators: thin front ends of PointIterator.
#include <maya/MItCurveCV.h>
#include <maya/MItGeometry.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSurfaceCV.h>

#include "core/MainThread.h"
#include "scene/SceneError.h"
#include "scene/geometry/PointIterator.h"

namespace sc = dvhost::scene;

// Hands each public call to one PointIterator, which holds the points and the place in the walk. A
// constructor, or MItCurveCV's reset with a path, attaches it to a shape and component; isDone,
// next and the position calls then make up the loop, and updateCurve or updateSurface closes it by
// telling the graph the points changed. Calls that attach, touch points or update pass a
// main-thread check first; those that only step or ask where the walk stands do not.
MItPointsBase::MItPointsBase() : m_walk(std::make_unique<sc::PointIterator>()) {}

MItPointsBase::~MItPointsBase() = default;

// The codes 0, 1 and 2 limit the walk to curve CVs, surface CVs or mesh vertices. Another value,
// such as MItGeometry's -1, leaves `served` unset, so any geometry shape is accepted.
MStatus MItPointsBase::attach(const MDagPath& path, const MObject& component, int kind, bool rowsInU)
{
    std::optional<sc::ComponentKind> served;
    if (kind == 0) served = sc::ComponentKind::CurveCV;
    else if (kind == 1) served = sc::ComponentKind::SurfaceCV;
    else if (kind == 2) served = sc::ComponentKind::MeshVertex;
    return m_walk->attach(path, component, served, rowsInU);
}

bool MItPointsBase::isDone(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_walk->done();
}

MStatus MItPointsBase::next()
{
    if (m_walk->done()) return MStatus::kFailure;
    m_walk->next();
    return MStatus::kSuccess;
}

MStatus MItPointsBase::reset()
{
    m_walk->reset();
    return MStatus::kSuccess;
}

// The length of the whole walk, not what is left of it. The status tells an iterator that never
// attached from one that did.
unsigned int MItPointsBase::count(MStatus* status) const
{
    dvSetStatus(status, m_walk->attached() ? MStatus::kSuccess : MStatus::kFailure);
    return static_cast<unsigned int>(m_walk->count());
}

// The point's place in the shape's array, not in the walk: over vtx[5:7] the first index is 5.
// Past the end it is -1 with kFailure.
int MItPointsBase::index(MStatus* status) const
{
    if (m_walk->done()) {
        dvSetStatus(status, MStatus::kFailure);
        return -1;
    }
    dvSetStatus(status, MStatus::kSuccess);
    return static_cast<int>(m_walk->flat());
}

MPoint MItPointsBase::position(MSpace::Space space, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("point iterator position", status, MPoint());
    MPoint p;
    // When this fails, `p` is still the default point, so a caller can tell a failed read from a
    // point at the origin only by the status.
    MStatus s = m_walk->position(p, space);
    dvSetStatus(status, s.statusCode());
    return p;
}

MStatus MItPointsBase::setPosition(const MPoint& point, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("point iterator setPosition", MStatus::kFailure);
    return m_walk->setPosition(point, space);
}

MStatus MItPointsBase::translateBy(const MVector& vector, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("point iterator translateBy", MStatus::kFailure);
    return m_walk->translateBy(vector, space);
}

MStatus MItPointsBase::updateShape()
{
    DV_MAIN_THREAD_ONLY("point iterator update", MStatus::kFailure);
    // A SceneError becomes a status here, so it does not cross the public API as an exception.
    try {
        return m_walk->update();
    } catch (const sc::SceneError&) {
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
    return attach(curve, component, 0, false);
}

MStatus MItCurveCV::updateCurve() { return updateShape(); }

MItSurfaceCV::MItSurfaceCV(const MDagPath& surface, const MObject& component, bool useURows, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItSurfaceCV::MItSurfaceCV", status, );
    dvSetStatus(status, attach(surface, component, 1, useURows).statusCode());
}

bool MItSurfaceCV::isRowDone(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_walk->rowDone();
}

MStatus MItSurfaceCV::nextRow()
{
    if (m_walk->done()) return MStatus::kFailure;
    m_walk->nextRow();
    return MStatus::kSuccess;
}

MStatus MItSurfaceCV::getIndex(int& indexU, int& indexV) const
{
    // Past the end the caller's indexU and indexV keep their old values.
    if (m_walk->done()) return MStatus::kFailure;
    const sc::Element e = m_walk->element();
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

// The null component stands for every point of the shape.
MItGeometry::MItGeometry(const MDagPath& path, MStatus* status) : MItGeometry(path, MObject::kNullObj, status) {}

MItGeometry::MItGeometry(const MDagPath& path, const MObject& component, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItGeometry::MItGeometry", status, );
    dvSetStatus(status, attach(path, component, -1, false).statusCode());
}
