/*
 * Reads and writes a camera's attributes by name and derives its axes and field of view from them.
 * Attribute access passes through number and setNumber, apart from the orthographic switch, which
 * is written as a bool. Positions and directions start as constants in the camera's own space and
 * are carried over by toSpace. The setters for focal length and width check their range before
 * they touch the plug.
 */
#include <maya/MFnCamera.h>

#include <cmath>

#include <maya/MMatrix.h>
#include <maya/MPlug.h>

#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"

namespace sc = dvhost::scene;

namespace {

// Film apertures are held in inches and the focal length in millimetres; the field of view needs
// both in one unit.
constexpr double kMillimetresPerInch = 25.4;

} // namespace

MFnCamera::MFnCamera(const MObject& camera, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnCamera::MFnCamera", status, );
    MStatus s = setObject(camera);
    dvSetStatus(status, s.statusCode());
}

// Accepts a path to the camera's transform as well: if the node is no camera, the first camera
// shape below it is used. If there is none, the node itself goes to setObject, whose status is
// passed on. A path without a node is kInvalidParameter.
MFnCamera::MFnCamera(const MDagPath& path, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnCamera::MFnCamera", status, );
    sc::Node* node = sc::nodeOf(path);
    if (node && !node->hasFn(MFn::kCamera))
        for (sc::Node* shape : sc::shapesBelow(*node))
            if (shape->hasFn(MFn::kCamera)) {
                node = shape;
                break;
            }
    MStatus s = node ? setObject(node->object()) : MStatus(MStatus::kInvalidParameter);
    dvSetStatus(status, s.statusCode());
}

MFn::Type MFnCamera::type() const { return MFn::kCamera; }

// A missing attribute, or no camera attached, shows as kFailure with 0.0; otherwise the status is
// that of reading the plug.
double MFnCamera::number(const char* attribute, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnCamera", status, 0.0);
    MStatus found;
    const MPlug plug = findPlug(attribute, &found);
    if (!found) {
        dvSetStatus(status, MStatus::kFailure);
        return 0.0;
    }
    return plug.asDouble(MDGContext::fsNormal, status);
}

// Does no range check of its own; callers must pass a value the attribute can take.
MStatus MFnCamera::setNumber(const char* attribute, double value)
{
    DV_MAIN_THREAD_ONLY("MFnCamera", MStatus::kFailure);
    MStatus found;
    MPlug plug = findPlug(attribute, &found);
    return found ? plug.setValue(value) : MStatus(MStatus::kFailure);
}

// Only kWorld gives the camera's world matrix. Other spaces give the identity, so results stay in
// the camera's own space, still with kSuccess.
MMatrix MFnCamera::toSpace(MSpace::Space space, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnCamera", status, MMatrix());
    sc::Node* node = sc::dagNodeOf(object());
    dvSetStatus(status, node ? MStatus::kSuccess : MStatus::kFailure);
    return node && space == MSpace::kWorld ? sc::pathTo(*node).inclusiveMatrix() : MMatrix();
}

// The eye is the origin of camera space, so in world space this is the translation of the camera's
// matrix.
MPoint MFnCamera::eyePoint(MSpace::Space space, MStatus* status) const { return MPoint() * toSpace(space, status); }
// A camera looks down its negative z axis. A vector ignores the matrix's translation, and normal()
// takes out the scale.
MVector MFnCamera::viewDirection(MSpace::Space space, MStatus* status) const
{
    return (MVector(0, 0, -1) * toSpace(space, status)).normal();
}
MVector MFnCamera::upDirection(MSpace::Space space, MStatus* status) const
{
    return (MVector(0, 1, 0) * toSpace(space, status)).normal();
}
MVector MFnCamera::rightDirection(MSpace::Space space, MStatus* status) const
{
    return (MVector(1, 0, 0) * toSpace(space, status)).normal();
}

double MFnCamera::focalLength(MStatus* status) const { return number("focalLength", status); }
MStatus MFnCamera::setFocalLength(double millimetres)
{
    // The comparison refuses zero, negatives and NaN, and isfinite refuses infinity. A zero would
    // end up as a divisor in the field of view.
    return millimetres > 0 && std::isfinite(millimetres) ? setNumber("focalLength", millimetres)
                                                        : MStatus(MStatus::kInvalidParameter);
}
double MFnCamera::horizontalFilmAperture(MStatus* status) const { return number("horizontalFilmAperture", status); }
double MFnCamera::verticalFilmAperture(MStatus* status) const { return number("verticalFilmAperture", status); }

// The angle the film back spans at the lens: 2 atan(aperture / 2 / focal length).
double MFnCamera::horizontalFieldOfView(MStatus* status) const
{
    // In radians. An aperture of 1 inch at 12.7 mm gives 25.4 / 2 / 12.7 = 1, whose arctangent is
    // pi/4, so the angle is pi/2, or 90 degrees.
    return 2 * std::atan(horizontalFilmAperture(status) * kMillimetresPerInch / 2 / focalLength(status));
}
double MFnCamera::verticalFieldOfView(MStatus* status) const
{
    return 2 * std::atan(verticalFilmAperture(status) * kMillimetresPerInch / 2 / focalLength(status));
}

bool MFnCamera::isOrtho(MStatus* status) const { return number("orthographic", status) != 0.0; }
MStatus MFnCamera::setIsOrtho(bool orthographic)
{
    DV_MAIN_THREAD_ONLY("MFnCamera::setIsOrtho", MStatus::kFailure);
    MStatus found;
    // Written as a bool to suit the switch, where setNumber would pass a double.
    MPlug plug = findPlug("orthographic", &found);
    return found ? plug.setValue(orthographic) : MStatus(MStatus::kFailure);
}
double MFnCamera::orthoWidth(MStatus* status) const { return number("orthographicWidth", status); }
MStatus MFnCamera::setOrthoWidth(double width)
{
    // Same rule as for the focal length: a width must be positive and finite, or the attribute
    // keeps its value.
    return width > 0 && std::isfinite(width) ? setNumber("orthographicWidth", width) : MStatus(MStatus::kInvalidParameter);
}
double MFnCamera::nearClippingPlane(MStatus* status) const { return number("nearClipPlane", status); }
double MFnCamera::farClippingPlane(MStatus* status) const { return number("farClipPlane", status); }
// A distance from the eye along the view direction, not a point.
double MFnCamera::centerOfInterest(MStatus* status) const { return number("centerOfInterest", status); }
