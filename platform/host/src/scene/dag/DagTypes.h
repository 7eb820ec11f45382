#pragma once
// Registration of the host's built-in DAG types and the manip node, in base-first
// order (one hook, so the order does not depend on how the library is linked):
// shape (abstract), transform, camera, nurbsCurve, nurbsSurface, mesh, lattice, locator,
// manip3D.
// The same hook adds the default cameras to the new-scene hooks.

namespace dvhost::scene {

void registerTransformType();
void registerShapeTypes();   // shape, nurbsCurve, nurbsSurface, mesh, lattice
void registerCameraType();
void registerLocatorType();
void registerManipType();

} // namespace dvhost::scene
