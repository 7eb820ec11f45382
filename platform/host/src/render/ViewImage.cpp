/*
 * Resolves a picture command's flags into a camera shape and a size, and draws the scene through
 * that camera. A ViewShot holds a bare pointer to the node, so it is good only while the node
 * exists.
 */
#include "render/ViewImage.h"

#include "render/ViewPainter.h"
#include "render/ViewScene.h"
#include "scene/SceneError.h"
#include "scene/commands/CommandSupport.h"
#include "scene/view/ActiveView.h"

namespace dvhost::render {

ViewShot viewShotOf(const mel::CommandCall& call)
{
    ViewShot shot;
    if (call.has("camera")) {
        scene::Node& node = scene::namedNode(call.flag("camera")[0].asString());
        shot.camera = scene::cameraShapeOf(node);
        if (!shot.camera) throw scene::SceneError(node.name() + " is not a camera");
    } else {
        shot.camera = scene::activeCamera();
        if (!shot.camera) throw scene::SceneError("the view's camera has been deleted; give one with -camera");
    }
    if (call.has("width")) shot.width = call.flag("width")[0].asInt();
    if (call.has("height")) shot.height = call.flag("height")[0].asInt();
    checkImageSize("width", shot.width);
    checkImageSize("height", shot.height);
    return shot;
}

void drawShot(const ViewShot& shot, Picture& picture)
{
    // The size comes from the picture, so shot.width and shot.height count only if the caller made
    // the picture with them.
    paintView(picture.context(), describeView(*shot.camera), picture.width(), picture.height());
}

} // namespace dvhost::render
