#pragma once
// The bounding box of the points an iterator delivers, and its centre: the
// pivot about which a rigid set of points turns and scales, and the point the
// camera orbits.
//
// Built by walking the iterator from where it stands to its end (call reset()
// on it before walking it again). Each axis is bounded on its own; the box of
// one point, or of equal points, has zero size. An iterator with no points
// gives an empty box, whose corners and centre mean nothing. Main thread only.

#include <maya/MItPointsBase.h>
#include <maya/MPoint.h>
#include <maya/MTypes.h>

class PointBox {
public:
    PointBox(MItPointsBase& points, MSpace::Space space);

    bool empty() const { return m_empty; }
    const MPoint& min() const { return m_min; }
    const MPoint& max() const { return m_max; }
    // Half way between the corners on each axis, w = 1.
    MPoint centre() const;
    // The length of the diagonal from min to max; 0 for a box of zero size.
    double diagonal() const;

private:
    MPoint m_min;
    MPoint m_max;
    bool m_empty = true;
};
