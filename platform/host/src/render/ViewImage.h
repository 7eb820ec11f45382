#pragma once
// What the picture commands share: the camera they look through and the size
// they draw at, from their flags, and the drawing of the view into a picture.

#include <string>

#include "mel/Command.h"
#include "render/Picture.h"
#include "scene/nodes/Node.h"

namespace dvhost::render {

// The size every picture command draws at unless told.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

struct ViewShot {
    scene::Node* camera = nullptr; // a camera shape
    int width = kDefaultWidth;
    int height = kDefaultHeight;
};

// From -camera / -width / -height (the active view's camera when -camera is not
// given). Throws SceneError for a name that is no camera, a deleted view camera
// or a size out of range.
ViewShot viewShotOf(const mel::CommandCall& call);

// Draws the view through the shot's camera on a new picture of its size.
void drawShot(const ViewShot& shot, Picture& picture);

} // namespace dvhost::render
