#pragma once
// Points along the host's NURBS: uniform knots, one span per CV beyond the degree.
// An open or closed direction is clamped (it starts at its first CV and ends at its
// last); a periodic one is not (its last `degree` CVs repeat the first, so it
// closes smoothly, as a NURBS circle or sphere does).

#include <vector>

#include <maya/MPoint.h>

#include "scene/geometry/ShapeGeometry.h"

namespace dvhost::render {

// The curve's points at `perSpan` even steps of each span, first to last CV.
std::vector<MPoint> curvePoints(const scene::CurveGeometry& curve, int perSpan);
// A point on the B-spline of the CVs, t from 0 to 1 over the whole curve.
MPoint splinePoint(const std::vector<MPoint>& cvs, int degree, double t,
                   scene::NurbsForm form = scene::NurbsForm::Open);
// Isoparms of a surface at every span boundary in u and in v, each a polyline of
// `perSpan` steps per span of the other direction.
std::vector<std::vector<MPoint>> surfaceIsoparms(const scene::SurfaceGeometry& surface, int perSpan);

} // namespace dvhost::render
