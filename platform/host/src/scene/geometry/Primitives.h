#pragma once
// The geometry the creator commands build, centred on the origin, in object
// space. Sizes are checked by the commands; these only build.
//   plane mesh   width along x, height along z, normal +y; vertex j * (sx + 1) + i
//                at column i (x rising) of row j (z falling)
//   cube mesh    width x, height y, depth z; the surface vertices of an
//                sx x sy x sz grid, outward faces
//   NURBS plane  degree d, patchesU x patchesV, (patchesU + d) x (patchesV + d)
//                CVs spaced evenly over width x (width * lengthRatio), normal +y
//   lattice      s x t x u points spaced evenly over the unit cube (s along x,
//                t along y, u along z)

#include "scene/geometry/ShapeGeometry.h"

namespace dvhost::scene {

MeshGeometry makePlaneMesh(double width, double height, int subdivisionsX, int subdivisionsY);
// A sphere about the origin: sy - 1 rings of sx vertices from the bottom up,
// then the bottom and the top pole; quads between rings, triangles at the
// poles, all wound outward.
MeshGeometry makeSphereMesh(double radius, int subdivisionsAxis, int subdivisionsHeight);
MeshGeometry makeCubeMesh(double width, double height, double depth, int subdivisionsX, int subdivisionsY,
                          int subdivisionsZ);
SurfaceGeometry makeNurbsPlane(double width, double lengthRatio, int patchesU, int patchesV, int degree);
LatticeGeometry makeLattice(int divisionsS, int divisionsT, int divisionsU);

} // namespace dvhost::scene
