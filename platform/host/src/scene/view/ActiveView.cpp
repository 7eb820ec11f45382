/*
 * Remembers one camera shape without owning it, and hands it out only while the node exists and is
 * alive.
 */
#include "scene/view/ActiveView.h"

#include <memory>

#include "scene/Scene.h"
#include "scene/dag/DagAccess.h"

namespace dvhost::scene {
namespace {

std::weak_ptr<Node> g_camera;

} // namespace

Node* cameraShapeOf(Node& node)
{
    if (!node.alive()) return nullptr;
    if (node.type().hasFn(MFn::kCamera)) return &node;
    for (Node* shape : shapesBelow(node))
        if (shape->type().hasFn(MFn::kCamera)) return shape;
    return nullptr;
}

// The lock ends on return, so the pointer is good only while another owner keeps the node.
Node* activeCamera()
{
    NodePtr camera = g_camera.lock();
    return camera && camera->alive() ? camera.get() : nullptr;
}

bool setActiveCamera(Node& cameraOrTransform)
{
    // A node that is no longer alive gives null here, so it cannot become the camera.
    Node* shape = cameraShapeOf(cameraOrTransform);
    if (!shape) return false;
    g_camera = shape->shared_from_this();
    return true;
}

} // namespace dvhost::scene
