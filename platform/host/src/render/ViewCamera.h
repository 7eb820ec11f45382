#pragma once
// A camera as the renderer sees it, and the projection of world points onto an
// image of a given size.
//
// Conventions: row vectors (p * M), centimetres; the camera looks down its -z
// axis with +y up. Image pixels run right (x) and down (y) from the top-left
// corner; pixel (i, j) covers [i, i + 1) x [j, j + 1), so the image centre of a
// w x h image is (w / 2, h / 2).
//
// Perspective: the film gate (horizontalFilmAperture x verticalFilmAperture,
// inches) is fitted to the image by filling it: the largest region of the
// image's shape inside the gate is what the image shows. A point at camera-space
// (x, y, z), depth d = -z, lands on the film at f * x / d, f * y / d (mm, f the
// focal length).
// Orthographic: orthographicWidth centimetres span the image's width, with
// square pixels.

#include <optional>
#include <string>

#include <maya/MMatrix.h>
#include <maya/MPoint.h>

#include "scene/nodes/Node.h"

namespace dvhost::render {

struct ViewCamera {
    std::string name;            // the camera's transform, or the shape when it has none
    MMatrix worldMatrix;         // camera to world
    MMatrix viewMatrix;          // world to camera
    bool orthographic = false;
    double focalLength = 35.0;   // mm
    double horizontalAperture = 1.41732; // inches
    double verticalAperture = 0.94488;   // inches
    double orthographicWidth = 30.0;     // cm
    double nearClip = 0.1;
    double farClip = 10000.0;
};

// Reads a camera shape, or the camera shape under a transform. Throws
// SceneError "NAME is not a camera" for anything else.
ViewCamera viewCameraOf(scene::Node& cameraOrTransform);

// Where a point lands on an image.
struct ImagePoint {
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0; // distance in front of the camera along its view axis
};

class Projection {
public:
    Projection(const ViewCamera& camera, int width, int height);

    // Camera space of a world point.
    MPoint toCamera(const MPoint& world) const { return world * m_camera.viewMatrix; }
    // A camera-space point on the image (no clipping; depth may be behind the camera).
    ImagePoint fromCamera(const MPoint& cameraSpace) const;
    // A world point on the image, or nothing when it is outside the near and far clip planes.
    std::optional<ImagePoint> project(const MPoint& world) const;
    bool inDepthRange(double depth) const { return depth >= m_camera.nearClip && depth <= m_camera.farClip; }

    const ViewCamera& camera() const { return m_camera; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    ViewCamera m_camera;
    int m_width;
    int m_height;
    // Image pixels per unit of x / depth (perspective) or per cm (orthographic).
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};

} // namespace dvhost::render
