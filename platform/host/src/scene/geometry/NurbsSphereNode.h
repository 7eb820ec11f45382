#pragma once
// The construction history of `sphere`: a node of type makeNurbSphere
// ("makeNurbSphere1") holding how the sphere was made, its outputSurface
// connected to the surface's create, as the real host keeps it.
//
// Attributes (long / short): radius r (distance, default 1), pivot p (px py pz:
// the centre), axis ax (axx axy axz, default 0 1 0), degree d (1 or 3, default 3),
// sections s (default 8), spans nsp (default 4), outputSurface os -> the shape's
// create cr.
//
// As with polyCube (PolyCubeNode.h), the link records where the surface came
// from; the shape keeps its own CVs, and the node goes when the shape goes.

#include "scene/geometry/Primitives.h"
#include "scene/nodes/Node.h"

namespace dvhost::scene {

// Makes the history node (the next free "makeNurbSphereN") with the sphere's
// values, feeding the surface's create.
NodePtr addSphereHistory(Node& surface, const SphereSpec& spec);

} // namespace dvhost::scene
