#include "scene/geometry/PointIterator.h"

#include <algorithm>
#include <cmath>

#include "api/HandleAccess.h"
#include "scene/dag/DagAccess.h"
#include "scene/dag/TransformNode.h"

namespace dvhost::scene {

namespace {

GeometryShape* servedShape(Node& node, std::optional<ComponentKind> kind)
{
    auto serves = [&](GeometryShape* s) { return s && (!kind || s->componentKind() == *kind); };
    if (GeometryShape* shape = asGeometryShape(&node)) return serves(shape) ? shape : nullptr;
    if (!isTransform(node)) return nullptr;
    for (Node* child : shapesBelow(node))
        if (GeometryShape* shape = asGeometryShape(child); serves(shape)) return shape;
    return nullptr;
}

// Whether the element names a point of the extent; `dimensions` is the extent kind's.
bool inside(const Element& e, const ComponentExtent& extent, int dimensions)
{
    for (int d = 0; d < dimensions; ++d)
        if (e[static_cast<size_t>(d)] < 0 || e[static_cast<size_t>(d)] >= extent.size[static_cast<size_t>(d)])
            return false;
    return true;
}

// Whether a one-index component (sorted, without duplicates) is one run of
// indices inside the shape: then its first and last element say it all.
bool contiguous(const Component& c, size_t points)
{
    if (c.empty()) return false;
    const int first = c.elements().front()[0];
    const int last = c.elements().back()[0];
    return first >= 0 && static_cast<size_t>(last) < points && static_cast<size_t>(last - first) + 1 == c.size();
}

// The cartesian form of a point, dividing only when w asks for it (points are
// nearly always stored with w = 1). With w = 0 there is none: NaN, which no
// finiteness check lets through.
MPoint cartesian(const MPoint& p)
{
    if (p.w == 1.0) return p;
    if (p.w == 0.0) return {std::nan(""), 0, 0};
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

bool finitePoint(const MPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A matrix kept as pairs of doubles, so that a point costs eight paired
// products and six paired sums (the bulk reads of a million points are this).
class PairedMatrix {
public:
    explicit PairedMatrix(const MMatrix& m)
    {
        for (int r = 0; r < 4; ++r) {
            m_low[r] = Pair{m.matrix[r][0], m.matrix[r][1]};
            m_high[r] = Pair{m.matrix[r][2], m.matrix[r][3]};
        }
    }
    MPoint apply(const MPoint& p) const
    {
        const Pair x{p.x, p.x}, y{p.y, p.y}, z{p.z, p.z}, w{p.w, p.w};
        const Pair low = x * m_low[0] + y * m_low[1] + z * m_low[2] + w * m_low[3];
        const Pair high = x * m_high[0] + y * m_high[1] + z * m_high[2] + w * m_high[3];
        return {low[0], low[1], high[0], high[1]};
    }

private:
    using Pair = double __attribute__((vector_size(16)));
    Pair m_low[4];
    Pair m_high[4];
};

} // namespace

MStatus PointIterator::attach(const MDagPath& path, const MObject& component, std::optional<ComponentKind> kind,
                              bool rowsInU)
{
    *this = PointIterator();
    Node* node = nodeOf(path);
    if (!node) return MStatus::kFailure;
    GeometryShape* shape = servedShape(*node, kind);
    if (!shape) return MStatus::kInvalidParameter;
    const Component* c = objectAs<Component>(dvhost::objectOf(component));
    if (!component.isNull() && (!c || c->kind() != shape->componentKind())) return MStatus::kInvalidParameter;

    const ComponentExtent extent = shape->extent();
    const size_t points = shape->points().size();
    const int dimensions = dimensionOf(extent.kind);

    const bool surface = extent.kind == ComponentKind::SurfaceCV;
    if (surface) {
        std::vector<Element> elements;
        if (c) {
            auto valid = [&](const Element& e) { return inside(e, extent, dimensions) && flatIndex(extent, e) < points; };
            if (!std::all_of(c->elements().begin(), c->elements().end(), valid)) return MStatus::kInvalidParameter;
            elements = c->elements();
        } else {
            for (size_t i = 0; i < points; ++i) elements.push_back(elementAt(extent, i));
        }
        // Rows in u: one v index at a time, u rising; otherwise one u index at a time.
        const size_t rowKey = rowsInU ? 1 : 0;
        if (rowsInU)
            std::stable_sort(elements.begin(), elements.end(), [](const Element& a, const Element& b) {
                return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0];
            });
        for (size_t i = 0; i < elements.size(); ++i) {
            if (i == 0 || elements[i][rowKey] != elements[i - 1][rowKey]) m_rowStarts.push_back(i);
            m_order.push_back(flatIndex(extent, elements[i]));
        }
        m_count = m_order.size();
    } else if (c && dimensions == 1 && contiguous(*c, points)) {
        m_first = static_cast<size_t>(c->elements().front()[0]);
        m_count = c->size();
    } else if (c) {
        // One pass over what may be a million elements: checked and placed together.
        m_order.reserve(c->elements().size());
        for (const Element& e : c->elements()) {
            const size_t flat = inside(e, extent, dimensions) ? flatIndex(extent, e) : points;
            if (flat >= points) {
                m_order = {};
                return MStatus::kInvalidParameter;
            }
            m_order.push_back(flat);
        }
        m_count = m_order.size();
    } else {
        m_count = points;
    }

    m_orderData = m_order.empty() ? nullptr : m_order.data();
    m_keep = shape->shared_from_this();
    m_shape = shape;
    m_points = &shape->points();
    m_extent = extent;
    m_world = inclusiveMatrix(*shape);
    MStatus inverted;
    m_worldInverse = m_world.inverse(&inverted);
    m_invertible = static_cast<bool>(inverted);
    return MStatus::kSuccess;
}

size_t PointIterator::rowStart(size_t row) const
{
    if (m_rowStarts.empty()) return row == 0 ? 0 : m_count;
    return row < m_rowStarts.size() ? m_rowStarts[row] : m_count;
}

MStatus PointIterator::setPosition(size_t pos, const MPoint& point, MSpace::Space space)
{
    MPoint* p = at(pos);
    if (!p || !validSpace(space)) return MStatus::kFailure;
    MPoint q = point;
    if (q.cartesianize() != MStatus::kSuccess || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
        return MStatus::kInvalidParameter;
    if (space == MSpace::kWorld) {
        if (!m_invertible) return MStatus::kFailure;
        q = q * m_worldInverse;
        q.cartesianize();
    }
    *p = q;
    return MStatus::kSuccess;
}

MStatus PointIterator::objectMove(const MVector& vector, MSpace::Space space, MVector& move) const
{
    if (!validSpace(space)) return MStatus::kFailure;
    if (!std::isfinite(vector.x) || !std::isfinite(vector.y) || !std::isfinite(vector.z))
        return MStatus::kInvalidParameter;
    if (space != MSpace::kWorld) {
        move = vector;
        return MStatus::kSuccess;
    }
    if (!m_invertible) return MStatus::kFailure;
    move = vector * m_worldInverse;
    return MStatus::kSuccess;
}

bool PointIterator::allInside() const
{
    const size_t size = m_points->size();
    if (m_order.empty()) return m_count == 0 || m_first + m_count <= size;
    return std::all_of(m_order.begin(), m_order.end(), [size](size_t i) { return i < size; });
}

MStatus PointIterator::positions(std::vector<MPoint>& out, MSpace::Space space) const
{
    if (!m_shape || !m_shape->alive() || !validSpace(space) || !allInside()) return MStatus::kFailure;
    const MPoint* points = m_points->data();
    std::vector<MPoint> read;
    read.reserve(m_count);
    // The four cases apart, so each loop is a straight copy or multiply; the
    // matrix is a local, which the writes cannot change, so it stays in registers.
    const bool world = space == MSpace::kWorld;
    const PairedMatrix m(m_world);
    if (m_order.empty()) {
        const MPoint* p = points + m_first;
        if (world)
            for (size_t k = 0; k < m_count; ++k) read.push_back(m.apply(p[k]));
        else
            read.assign(p, p + m_count);
    } else if (world) {
        for (size_t i : m_order) read.push_back(m.apply(points[i]));
    } else {
        for (size_t i : m_order) read.push_back(points[i]);
    }
    out = std::move(read);
    return MStatus::kSuccess;
}

MStatus PointIterator::setPositions(const MPoint* points, size_t length, MSpace::Space space)
{
    if (!m_shape || !m_shape->alive() || !validSpace(space) || !allInside()) return MStatus::kFailure;
    if (length != m_count) return MStatus::kInvalidParameter;
    const bool world = space == MSpace::kWorld;
    if (world && !m_invertible) return MStatus::kFailure;
    // Checked first, as setPosition checks one point, so a refused array changes nothing.
    for (size_t k = 0; k < length; ++k)
        if (!finitePoint(cartesian(points[k]))) return MStatus::kInvalidParameter;
    MPoint* target = m_points->data();
    const PairedMatrix back(m_worldInverse);
    for (size_t k = 0; k < length; ++k)
        target[flat(k)] = world ? cartesian(back.apply(cartesian(points[k]))) : cartesian(points[k]);
    return MStatus::kSuccess;
}

MStatus PointIterator::update()
{
    if (!m_shape || !m_shape->alive()) return MStatus::kFailure;
    m_shape->pointsChanged();
    return MStatus::kSuccess;
}

} // namespace dvhost::scene
