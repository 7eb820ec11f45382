#pragma once
// Draws a view's description with cairo: a dark grey gradient behind, the grid,
// every object's wireframe (fading towards the background with depth), the
// selection over the rest, selected components as dots, and a corner triad of
// the world axes with the camera's name.

#include <cairo.h>

#include "render/ViewScene.h"

namespace dvhost::render {

struct PaintOptions {
    bool overlay = true; // the axis triad and the camera's name (left out on tiny images)
};

// Paints the whole surface of `cr`'s target, `width` x `height` pixels.
void paintView(cairo_t* cr, const ViewScene& view, int width, int height, const PaintOptions& options = {});

} // namespace dvhost::render
