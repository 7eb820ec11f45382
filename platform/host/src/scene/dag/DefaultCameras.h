#pragma once
// The cameras every new scene starts with, and the view looking through persp:
//   persp  at (28, 21, 28), rotated (-27.938, 45, 0) degrees, perspective
//   top    at (0, 1000.1, 0), rotated (-90, 0, 0), orthographic
//   front  at (0, 0, 1000.1), orthographic
//   side   at (1000.1, 0, 0), rotated (0, 90, 0), orthographic
// Each is a transform with a camera shape below it (perspShape, topShape...).

#include "scene/Scene.h"

namespace dvhost::scene {

void addDefaultCameras(Scene& scene);

} // namespace dvhost::scene
