/*
 * Hooks into the scene init stage; the default cameras come last, since they create nodes of types
 * registered before them.
 */
#include "scene/dag/DagTypes.h"

#include "core/Init.h"
#include "scene/Scene.h"
#include "scene/dag/DefaultCameras.h"

namespace dvhost::scene {
namespace {

InitHook registerDagTypes(InitStage::Scene, [] {
    registerTransformType();
    registerShapeTypes();
    registerCameraType();
    registerLocatorType();
    registerManipType();
    Scene::instance().addNewSceneHook(addDefaultCameras);
});

} // namespace
} // namespace dvhost::scene
