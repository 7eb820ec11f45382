/*
 * Both corners start at the first point and are widened axis by axis by the rest; centre and
 * diagonal are worked out from them on request.
 */
#include "PointBox.h"

PointBox::PointBox(MItPointsBase& points, MSpace::Space space)
{
    // Leaves m_empty true and asks no position of a finished iterator.
    if (points.isDone()) return;
    m_empty = false;
    m_min = m_max = points.position(space);
    for (; !points.isDone(); points.next()) {
        const MPoint p = points.position(space);
        for (unsigned int axis = 0; axis < 3; ++axis) {
            if (m_max[axis] < p[axis]) m_max[axis] = p[axis];
            if (m_min[axis] > p[axis]) m_min[axis] = p[axis];
        }
    }
}

MPoint PointBox::centre() const
{
    MPoint c((m_min.x + m_max.x) * 0.5, (m_min.y + m_max.y) * 0.5, (m_min.z + m_max.z) * 0.5, 1.0);
    c.homogenize();
    return c;
}

double PointBox::diagonal() const { return (m_max - m_min).length(); }
