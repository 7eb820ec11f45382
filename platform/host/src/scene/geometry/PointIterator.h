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

#include "scene/geometry/ShapeNodes.h"

namespace dvhost::scene {

class PointIterator {
public:
    // Attaches to the shape of the path (a transform's path stands for the first
    // shape below it that `kind` allows) and the component (null: every point).
    // `kind` unset: any geometry shape. Fails, leaving the iterator empty, for a
    // path that is not such a shape, a component of another kind, or a component
    // with elements outside the shape.
    MStatus attach(const MDagPath& path, const MObject& component, std::optional<ComponentKind> kind,
                   bool rowsInU = false);

    bool attached() const { return m_shape != nullptr; }
    bool done() const { return m_pos >= m_count; }
    void next()
    {
        if (m_pos < m_count) ++m_pos;
    }
    void reset()
    {
        m_pos = 0;
        m_row = 0;
    }
    size_t count() const { return m_count; }

    // Rows (surfaces): the current row has been walked; go to the next one.
    bool rowDone() const { return m_pos >= rowEnd(); }
    void nextRow();

    // The current point's position in the shape's point array, and its element.
    size_t flat() const { return m_order.empty() ? m_pos : m_order[m_pos]; }
    Element element() const { return elementAt(m_extent, flat()); }
    GeometryShape* shape() const { return m_shape; }

    MStatus position(MPoint& out, MSpace::Space space) const;
    MStatus setPosition(const MPoint& point, MSpace::Space space);
    MStatus translateBy(const MVector& vector, MSpace::Space space)
    {
        MPoint* p = current();
        if (!p || space == MSpace::kInvalid || space >= MSpace::kLast) return MStatus::kFailure;
        if (!std::isfinite(vector.x) || !std::isfinite(vector.y) || !std::isfinite(vector.z))
            return MStatus::kInvalidParameter;
        if (space != MSpace::kWorld) {
            p->x += vector.x;
            p->y += vector.y;
            p->z += vector.z;
            return MStatus::kSuccess;
        }
        if (!m_invertible) return MStatus::kFailure;
        const auto& m = m_worldInverse.matrix;
        p->x += vector.x * m[0][0] + vector.y * m[1][0] + vector.z * m[2][0];
        p->y += vector.x * m[0][1] + vector.y * m[1][1] + vector.z * m[2][1];
        p->z += vector.x * m[0][2] + vector.y * m[1][2] + vector.z * m[2][2];
        return MStatus::kSuccess;
    }
    // Tells the graph the shape's points changed.
    MStatus update();

private:
    MPoint* current()
    {
        if (done() || !m_shape->alive()) return nullptr;
        std::vector<MPoint>& points = m_shape->points();
        const size_t i = flat();
        return i < points.size() ? &points[i] : nullptr;
    }
    size_t rowEnd() const { return m_row + 1 < m_rowStarts.size() ? m_rowStarts[m_row + 1] : m_count; }

    NodePtr m_keep;                  // keeps the shape's memory while the iterator lives
    GeometryShape* m_shape = nullptr;
    ComponentExtent m_extent;
    std::vector<size_t> m_order;     // flat indices in walk order; empty: 0 .. count-1
    std::vector<size_t> m_rowStarts; // walk positions where rows start (surfaces)
    size_t m_count = 0;
    size_t m_pos = 0;
    size_t m_row = 0;
    MMatrix m_world;
    MMatrix m_worldInverse;
    bool m_invertible = true;
};

} // namespace dvhost::scene
