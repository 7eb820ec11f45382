#pragma once
// The walk shared by the component iterators (MItCurveCV, MItSurfaceCV,
// MItMeshVertex, MItGeometry): the points of one shape, all of them or those of
// a component, in element order (or, for surfaces with rows in u, row by row:
// one v index at a time, in u order).
//
// The shape's world matrix and its inverse are taken once, when the iterator
// attaches, so moving many points costs one small multiply each. Moving the
// shape's transforms during a walk is not seen by it.
//
// A component whose points lie side by side in the point array (vtx[0:999999],
// the usual selection of a whole mesh or a run of CVs) is kept as its first
// index and count, so attaching costs the same for a million points as for one.
//
// Spaces: kWorld is the space of the shape's inclusive matrix; every other
// valid space means the shape's object space. kInvalid is refused.

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include "core/MainThread.h"
#include "scene/geometry/ShapeNodes.h"

namespace dvhost::scene {

// Walk positions run from 0 to count() - 1; the public iterator keeps the current
// one (so that its isDone and next cost no call) and hands it in.
class PointIterator {
public:
    PointIterator() = default;
    // Moved, never copied: m_orderData points into m_order, whose storage a move keeps.
    PointIterator(const PointIterator&) = delete;
    PointIterator& operator=(const PointIterator&) = delete;
    PointIterator(PointIterator&&) = default;
    PointIterator& operator=(PointIterator&&) = default;

    // Attaches to the shape of the path (a transform's path stands for the first
    // shape below it that `kind` allows) and the component (null: every point).
    // `kind` unset: any geometry shape. Fails, leaving the iterator empty, for a
    // path that is not such a shape, a component of another kind, or a component
    // with elements outside the shape.
    MStatus attach(const MDagPath& path, const MObject& component, std::optional<ComponentKind> kind,
                   bool rowsInU = false);

    bool attached() const { return m_shape != nullptr; }
    size_t count() const { return m_count; }

    // Rows (surfaces; other shapes have one row): where a row starts and ends.
    size_t rowStart(size_t row) const;
    size_t rowEnd(size_t row) const { return row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1] : m_count; }

    // The point's position in the shape's point array, and its element.
    size_t flat(size_t pos) const { return m_orderData ? m_orderData[pos] : m_first + pos; }
    Element element(size_t pos) const { return elementAt(m_extent, flat(pos)); }
    // The walk's flat indices: either the array `order()` (count() of them), or,
    // when that is null, `first()`, `first() + 1`, ...
    const size_t* order() const { return m_orderData; }
    size_t first() const { return m_first; }

    // Inline: a million reads should cost the copies.
    [[gnu::always_inline]] MStatus position(size_t pos, MPoint& out, MSpace::Space space) const
    {
        const MPoint* p = at(pos);
        if (!p || !validSpace(space)) return MStatus::kFailure;
        out = space == MSpace::kWorld ? transformed(*p, m_world) : *p;
        return MStatus::kSuccess;
    }
    MStatus setPosition(size_t pos, const MPoint& point, MSpace::Space space);
    // Every point of the walk at once, in walk order. `out` is replaced by
    // count() positions. Fails, leaving `out` alone, as position() does.
    MStatus positions(std::vector<MPoint>& out, MSpace::Space space) const;
    // Sets every point of the walk from `points`, in walk order. All or nothing:
    // a length other than count() or a point that is not finite is refused with
    // kInvalidParameter, a shape gone or a world matrix without inverse with
    // kFailure, and then no point changes.
    MStatus setPositions(const MPoint* points, size_t length, MSpace::Space space);
    // A move of `vector` in `space` taken into the shape's object space. Fails, as
    // a move of a point would: kInvalidParameter for a vector that is not finite,
    // kFailure for kInvalid or a world matrix without inverse.
    MStatus objectMove(const MVector& vector, MSpace::Space space, MVector& move) const;
    // The shape's point array and its alive flag, for walks that move points
    // themselves; null when not attached. Both last as long as the iterator.
    std::vector<MPoint>* points() const { return m_points; }
    const bool* shapeAlive() const { return m_shape ? m_shape->aliveFlag() : nullptr; }
    // Tells the graph the shape's points changed.
    MStatus update();

private:
    static bool validSpace(MSpace::Space space) { return static_cast<unsigned>(space) - 1u < MSpace::kLast - 1u; }
    // p * m written out here, so the walks inline it.
    static MPoint transformed(const MPoint& p, const MMatrix& m)
    {
        const auto& a = m.matrix;
        return {p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0] + p.w * a[3][0],
                p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1] + p.w * a[3][1],
                p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2] + p.w * a[3][2],
                p.x * a[0][3] + p.y * a[1][3] + p.z * a[2][3] + p.w * a[3][3]};
    }
    // Whether every flat index of the walk is inside the shape's point array now.
    bool allInside() const;
    MPoint* at(size_t pos) const
    {
        if (pos >= m_count || !m_shape->alive()) return nullptr;
        const size_t i = flat(pos);
        return i < m_points->size() ? &(*m_points)[i] : nullptr;
    }

    NodePtr m_keep;                  // keeps the shape's memory while the iterator lives
    GeometryShape* m_shape = nullptr;
    std::vector<MPoint>* m_points = nullptr; // the shape's; the vector lives as long as the shape
    ComponentExtent m_extent;
    std::vector<size_t> m_order;     // flat indices in walk order; empty: m_first .. m_first + count-1
    const size_t* m_orderData = nullptr; // m_order's, or null when it is empty: one load per point
    size_t m_first = 0;
    std::vector<size_t> m_rowStarts; // walk positions where rows start (surfaces)
    size_t m_count = 0;
    MMatrix m_world;
    MMatrix m_worldInverse;
    bool m_invertible = true;
};

} // namespace dvhost::scene
