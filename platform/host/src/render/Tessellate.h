#pragma once
// Points along the host's NURBS: open uniform (clamped) knots, so a curve starts
// at its first CV and ends at its last, with one span per CV beyond the degree.

#include <vector>

#include <maya/MPoint.h>

#include "scene/geometry/ShapeGeometry.h"

namespace dvhost::render {

// The curve's points at `perSpan` even steps of each span, first to last CV.
std::vector<MPoint> curvePoints(const scene::CurveGeometry& curve, int perSpan);
// A point on a clamped B-spline through the CVs, t from 0 to 1 over the whole curve.
MPoint splinePoint(const std::vector<MPoint>& cvs, int degree, double t);
// Isoparms of a surface at every span boundary in u and in v, each a polyline of
// `perSpan` steps per span of the other direction.
std::vector<std::vector<MPoint>> surfaceIsoparms(const scene::SurfaceGeometry& surface, int perSpan);

} // namespace dvhost::render
