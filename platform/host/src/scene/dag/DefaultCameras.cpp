/*
 * Builds a transform and camera pair for each row of a fixed table, sets its channels, and makes
 * one pair the active view.
 */
#include "scene/dag/DefaultCameras.h"

#include <cmath>

#include "math/Angles.h"
#include "scene/graph/Graph.h"
#include "scene/dag/TransformNode.h"
#include "scene/view/ActiveView.h"

namespace dvhost::scene {
namespace {

struct DefaultCamera {
    const char* name;
    MVector translate;
    MVector rotateDegrees;
    bool orthographic;
    // In each row this equals the distance from the camera to the origin: for persp, 28, 21 and 28
    // squared add up to 2009, whose root is about 44.82.
    double centerOfInterest;
};

const DefaultCamera kCameras[] = {
    {"persp", {28.0, 21.0, 28.0}, {-27.938, 45.0, 0.0}, false, 44.82186966202994},
    {"top", {0.0, 1000.1, 0.0}, {-90.0, 0.0, 0.0}, true, 1000.1},
    {"front", {0.0, 0.0, 1000.1}, {0.0, 0.0, 0.0}, true, 1000.1},
    {"side", {1000.1, 0.0, 0.0}, {0.0, 90.0, 0.0}, true, 1000.1},
};

} // namespace

void addDefaultCameras(Scene& scene)
{
    const TransformAttributes& a = transformAttributes();
    for (const DefaultCamera& c : kCameras) {
        NodePtr transform = scene.createNode("transform", c.name);
        NodePtr shape = scene.createNode("camera", std::string(c.name) + "Shape", transform.get());
        setTriple(*transform, *a.translate, c.translate);
        // The rotate channel holds radians, so the table's 90 is stored as about 1.5708.
        setTriple(*transform, *a.rotate, MVector(math::radians(c.rotateDegrees.x), math::radians(c.rotateDegrees.y), math::radians(c.rotateDegrees.z)));
        if (c.orthographic) setValue(shape->plug(*shape->findAttribute("orthographic")), true);
        setValue(shape->plug(*shape->findAttribute("centerOfInterest")), c.centerOfInterest);
        if (std::string_view(c.name) == "persp") setActiveCamera(*transform);
    }
}

} // namespace dvhost::scene
