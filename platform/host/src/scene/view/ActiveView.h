#pragma once
// The camera the host's one view looks through.

#include <string>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

// The camera shape, or null when it was deleted (or none was set).
Node* activeCamera();
// Takes a camera shape, or a transform with a camera shape directly below it.
// Returns false (and keeps the camera) for anything else.
bool setActiveCamera(Node& cameraOrTransform);
// The camera shape a node names (itself, or the one under a transform), or null.
Node* cameraShapeOf(Node& node);

} // namespace dvhost::scene
