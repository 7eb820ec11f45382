#pragma once
// The geometry the creator commands build, centred on the origin, in object
// space. Sizes are checked by the commands; these only build.
//   plane mesh   width along x, height along z, normal +y; vertex j * (sx + 1) + i
//                at column i (x rising) of row j (z falling)
//   cube mesh    width x, height y, depth z; the surface vertices of an
//                sx x sy x sz grid, outward faces. Vertices come in rows along x
//                going once around the x axis: front from the bottom up, top
//                from front to back, back from the top down, bottom from back
//                to front; so a 1 x 1 x 1 cube is, as in the real host,
//                v0 (-,-,+) v1 (+,-,+) v2 (-,+,+) v3 (+,+,+) v4 (-,+,-) v5 (+,+,-)
//                v6 (-,-,-) v7 (+,-,-), with faces 0 1 3 2 (front), 2 3 5 4 (top),
//                4 5 7 6 (back), 6 7 1 0 (bottom), 1 7 5 3 (+x), 6 0 2 4 (-x).
//                Subdivided, the inner points of the +x and -x sides follow
//                the ring (x- then x+ of each, y rising, front to back), and the
//                faces go around the ring, then the +x side, then the -x side,
//                row by row in y. The 1 x 1 x 1 order is the real host's
//                documented one; the subdivided order keeps its pattern but is
//                not checked against the real host.
//   NURBS plane  degree d, patchesU x patchesV, (patchesU + d) x (patchesV + d)
//                CVs spaced evenly over width x (width * lengthRatio), normal +y
//   lattice      s x t x u points spaced evenly over the unit cube (s along x,
//                t along y, u along z)

#include <maya/MVector.h>

#include "scene/geometry/ShapeGeometry.h"

namespace dvhost::scene {

// The most points the host builds in one shape (a creator command's or a history
// node's rebuild): a larger grid is refused rather than left to exhaust memory.
constexpr long long kMostPointsInAShape = 1LL << 24;

MeshGeometry makePlaneMesh(double width, double height, int subdivisionsX, int subdivisionsY);
// A sphere about the origin: sy - 1 rings of sx vertices from the bottom up,
// then the bottom and the top pole; quads between rings, triangles at the
// poles, all wound outward.
MeshGeometry makeSphereMesh(double radius, int subdivisionsAxis, int subdivisionsHeight);
MeshGeometry makeCubeMesh(double width, double height, double depth, int subdivisionsX, int subdivisionsY,
                          int subdivisionsZ);
SurfaceGeometry makeNurbsPlane(double width, double lengthRatio, int patchesU, int patchesV, int degree);
LatticeGeometry makeLattice(int divisionsS, int divisionsT, int divisionsU);

// A NURBS sphere of degree 1 or 3: u runs from the pole at -axis to the pole at
// +axis (open, spans + degree rows, the first and last collapsed onto the poles),
// v once around the axis (periodic, sections + degree CVs, the last `degree`
// repeating the first). With the default axis y, v starts at +x and turns towards
// +z, so du x dv points outward. At every pair of knots the surface lies on the
// sphere exactly; between them the cubic dips slightly inside (Primitives.cpp
// derives the layout and the dip).
struct SphereSpec {
    double radius = 1.0;
    int sections = 8; // 3 or more
    int spans = 4;    // 2 or more
    int degree = 3;   // 1 or 3
    MVector axis{0.0, 1.0, 0.0};
    MPoint pivot;     // the centre
};
SurfaceGeometry makeNurbsSphere(const SphereSpec& spec);

} // namespace dvhost::scene
