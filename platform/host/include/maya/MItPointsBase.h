#pragma once
// What the host's point iterators share (MItCurveCV, MItSurfaceCV, MItMeshVertex,
// MItGeometry): a walk over the points of one shape, all of them (a null
// component) or those of a component, in element order.
//
// count() is the number of points in the walk; index() is the current point's
// index in its shape (a curve's CV, a mesh's vertex; for surfaces u * cvsInV + v,
// for lattices (s * tDivisions + t) * uDivisions + u). Positions are in object
// space (kObject, and the other spaces but kWorld) or world space (kWorld, the
// shape's inclusive matrix, taken once when the iterator is made). Edits are API
// edits: at once and not undoable; call the update of the derived iterator after
// them so that the shape's dependants evaluate again. A call on a finished walk,
// a deleted shape or with kInvalid fails with kFailure; a value that is not
// finite, with kInvalidParameter. Main-thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include <maya/MApiExport.h>
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>
#include <maya/dvMainThread.h>

namespace dvhost::scene { class PointIterator; }

class DV_API MItPointsBase {
public:
    virtual ~MItPointsBase();
    MItPointsBase(const MItPointsBase&) = delete;
    MItPointsBase& operator=(const MItPointsBase&) = delete;

    // Inline: a walk over a million points should cost the moves, not the stepping.
    bool isDone(MStatus* status = nullptr) const
    {
        if (status) *status = MStatus::kSuccess;
        return m_position >= m_count;
    }
    MStatus next()
    {
        if (m_position >= m_count) return MStatus::kFailure;
        ++m_position;
        return MStatus::kSuccess;
    }
    MStatus reset()
    {
        m_position = 0;
        m_row = 0;
        return MStatus::kSuccess;
    }
    unsigned int count(MStatus* status = nullptr) const;
    // Inline too: saving a million points with their indices reads one per point.
    int index(MStatus* status = nullptr) const
    {
        if (isDone()) {
            if (status) *status = MStatus::kFailure;
            return -1;
        }
        if (status) *status = MStatus::kSuccess;
        return static_cast<int>(m_order ? m_order[m_position] : m_first + m_position);
    }

    MPoint position(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
    MStatus setPosition(const MPoint& point, MSpace::Space space = MSpace::kObject);
    // Inline for a walk that moves its points by one vector: once a call has checked
    // the vector and taken it into object space, a call with the same vector and
    // space costs the point's three adds and the checks that can change between
    // calls (the walk's end, the shape's life, the point array's length, the thread).
    MStatus translateBy(const MVector& vector, MSpace::Space space = MSpace::kObject)
    {
        if (space == m_movedIn && vector == m_movedBy && dvhost::onMainThread()) [[likely]] {
            if (MPoint* p = currentPoint()) [[likely]] {
                p->x += m_moveInObject.x;
                p->y += m_moveInObject.y;
                p->z += m_moveInObject.z;
                return MStatus::kSuccess;
            }
        }
        return translateByChecked(vector, space);
    }

protected:
    MItPointsBase();
    // 0: curve CVs, 1: surface CVs, 2: mesh vertices, -1: any geometry.
    MStatus attach(const MDagPath& path, const MObject& component, int kind, bool rowsInU);
    MStatus updateShape();
    // The current point in the shape's array, or null when the walk is done, the
    // shape is deleted or the point is no longer in the array.
    MPoint* currentPoint() const
    {
        if (m_position >= m_count || !*m_shapeAlive) return nullptr;
        const size_t i = m_order ? m_order[m_position] : m_first + m_position;
        return i < m_points->size() ? m_points->data() + i : nullptr;
    }

    std::unique_ptr<dvhost::scene::PointIterator> m_walk;
    size_t m_position = 0; // in the walk, 0 .. m_count
    size_t m_count = 0;
    size_t m_row = 0;      // surfaces: the row m_position is in
    // The walk's indices, kept by m_walk: m_order[position], or, when it is null,
    // m_first + position (a component that is one run of indices).
    const size_t* m_order = nullptr;
    size_t m_first = 0;
    // The shape's point array and its alive flag (both live as long as m_walk keeps
    // the shape); null until attached, and then m_count is 0.
    std::vector<MPoint>* m_points = nullptr;
    const bool* m_shapeAlive = nullptr;

private:
    // Checks everything, moves the point and keeps the move for the calls after it.
    MStatus translateByChecked(const MVector& vector, MSpace::Space space);
    // The last move that passed the checks: as given, and in object space.
    // kInvalid until then, and after every attach (the world matrix may differ).
    MSpace::Space m_movedIn = MSpace::kInvalid;
    MVector m_movedBy;
    MVector m_moveInObject;
};
