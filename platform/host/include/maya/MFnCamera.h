#pragma once
// The function set of cameras. Attaches to a camera shape, or, from a DAG path,
// to the first camera shape below a transform. A camera looks down its -z axis
// with +y up; eyePoint, viewDirection, upDirection and rightDirection are in
// object space, or in world space (kWorld) through the shape's inclusive
// matrix. Lens and film back: focal length in millimetres, film apertures in
// inches; fields of view in radians. Setters are API edits (not undoable);
// a focal length or an orthographic width that is not positive fails with
// kInvalidParameter and changes nothing.

#include <maya/MApiExport.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

class DV_API MFnCamera : public MFnDagNode {
public:
    MFnCamera() = default;
    explicit MFnCamera(const MObject& camera, MStatus* status = nullptr);
    explicit MFnCamera(const MDagPath& path, MStatus* status = nullptr);

    MFn::Type type() const override;

    MPoint eyePoint(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
    MVector viewDirection(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
    MVector upDirection(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
    MVector rightDirection(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;

    double focalLength(MStatus* status = nullptr) const;
    MStatus setFocalLength(double millimetres);
    double horizontalFilmAperture(MStatus* status = nullptr) const;
    double verticalFilmAperture(MStatus* status = nullptr) const;
    double horizontalFieldOfView(MStatus* status = nullptr) const;
    double verticalFieldOfView(MStatus* status = nullptr) const;
    bool isOrtho(MStatus* status = nullptr) const;
    MStatus setIsOrtho(bool orthographic);
    double orthoWidth(MStatus* status = nullptr) const;
    MStatus setOrthoWidth(double width);
    double nearClippingPlane(MStatus* status = nullptr) const;
    double farClippingPlane(MStatus* status = nullptr) const;
    double centerOfInterest(MStatus* status = nullptr) const;

private:
    double number(const char* attribute, MStatus* status) const;
    MStatus setNumber(const char* attribute, double value);
    // The camera's matrix to the asked space (identity for object space).
    MMatrix toSpace(MSpace::Space space, MStatus* status) const;
};
