/*
 * Reads a camera node into a plain ViewCamera value and maps points through it onto an image.
 * viewCameraOf does the attribute reading and refuses film and orthographic sizes that Projection
 * would divide by, so the constructor can work out its two scales without checks. Projecting is
 * then a matrix multiply, a depth test and a scale. Projection keeps its own copy of the camera,
 * so later edits to the node do not reach it.
 */
#include "render/ViewCamera.h"

#include "scene/graph/Graph.h"
#include "scene/SceneError.h"
#include "scene/dag/TransformNode.h"
#include "scene/view/ActiveView.h"

namespace dvhost::render {
namespace {

constexpr double kMillimetresPerInch = 25.4;

double number(scene::Node& shape, const char* attribute)
{
    return scene::toDouble(scene::getValue(shape.plug(*shape.findAttribute(attribute))));
}

} // namespace

ViewCamera viewCameraOf(scene::Node& cameraOrTransform)
{
    scene::Node* shape = scene::cameraShapeOf(cameraOrTransform);
    if (!shape) throw scene::SceneError(cameraOrTransform.name() + " is not a camera");
    ViewCamera camera;
    scene::Node* parent = shape->parent();
    camera.name = parent && !parent->isWorld() ? parent->name() : shape->name();
    camera.worldMatrix = scene::inclusiveMatrix(*shape);
    if (camera.worldMatrix.isSingular())
        throw scene::SceneError(camera.name + ": the camera is scaled to nothing and sees nothing");
    camera.viewMatrix = camera.worldMatrix.inverse();
    camera.orthographic = number(*shape, "orthographic") != 0.0;
    camera.focalLength = number(*shape, "focalLength");
    camera.horizontalAperture = number(*shape, "horizontalFilmAperture");
    camera.verticalAperture = number(*shape, "verticalFilmAperture");
    camera.orthographicWidth = number(*shape, "orthographicWidth");
    camera.nearClip = number(*shape, "nearClipPlane");
    camera.farClip = number(*shape, "farClipPlane");
    const std::string name = camera.name;
    auto refuse = [&](const std::string& what) { throw scene::SceneError(name + ": " + what); };
    // These tests are written as "not more than 0" so that NaN is refused too; a plain <= 0 would
    // let it through.
    if (camera.orthographic && !(camera.orthographicWidth > 0.0)) refuse("orthographicWidth must be more than 0");
    if (!camera.orthographic && !(camera.focalLength > 0.0)) refuse("focalLength must be more than 0");
    if (!(camera.horizontalAperture > 0.0) || !(camera.verticalAperture > 0.0))
        refuse("the film aperture must be more than 0 both ways");
    return camera;
}

Projection::Projection(const ViewCamera& camera, int width, int height)
    : m_camera(camera), m_width(width), m_height(height)
{
    if (camera.orthographic) {
        m_scaleX = m_scaleY = width / camera.orthographicWidth;
        return;
    }
    // Fill: the image shows the largest region of its own shape inside the gate.
    const double imageAspect = static_cast<double>(width) / height;
    const double gateW = camera.horizontalAperture * kMillimetresPerInch;
    const double gateH = camera.verticalAperture * kMillimetresPerInch;
    // With the default 36 x 24 mm gate (aspect 1.5), a 640 x 480 image (1.33) is narrower, so the
    // full height is kept and filmW = 24 * 1.33 = 32. Focal length 35 then gives 35 / 32 * 640 =
    // 700 and 35 / 24 * 480 = 700, so pixels stay square.
    const double filmW = imageAspect < gateW / gateH ? gateH * imageAspect : gateW;
    const double filmH = filmW / imageAspect;
    m_scaleX = camera.focalLength / filmW * width;
    m_scaleY = camera.focalLength / filmH * height;
}

ImagePoint Projection::fromCamera(const MPoint& p) const
{
    const double depth = -p.z;
    if (m_camera.orthographic)
        return {m_width * 0.5 + p.x * m_scaleX, m_height * 0.5 - p.y * m_scaleY, depth};
    // y is subtracted because image rows grow downwards. A depth of 0 would divide by zero here,
    // so callers first hold their points to the clip range.
    return {m_width * 0.5 + p.x / depth * m_scaleX, m_height * 0.5 - p.y / depth * m_scaleY, depth};
}

std::optional<ImagePoint> Projection::project(const MPoint& world) const
{
    const MPoint p = toCamera(world);
    if (!inDepthRange(-p.z)) return std::nullopt;
    return fromCamera(p);
}

} // namespace dvhost::render
