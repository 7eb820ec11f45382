#pragma once
// A transformation kept as its components: translation T, rotation R (euler
// angles with a rotate order), rotate orientation Ro, scale S, shear Sh, rotate
// pivot Rp with its translation Rt, and scale pivot Sp with its translation St.
//
// Conventions shared by all math types:
// - Row vectors: a point maps as p * M; A * B applies A first. Units are
//   centimetres and radians.
// - The whole matrix is  Sp^-1 * S * Sh * Sp * St * Rp^-1 * Ro * R * Rp * Rt * T
//   where Sp, St, Rp, Rt and T are translations (Sp^-1 translates by -Sp).
//   asScaleMatrix  is  Sp^-1 * S * Sh * Sp * St,
//   asRotateMatrix is  Rp^-1 * Ro * R * Rp * Rt.
// - Shear (xy, xz, yz) is the matrix with rows (1, 0, 0), (xy, 1, 0), (xz, yz, 1).
// - The default is the identity, every pivot at the origin.
//
// Spaces. This is a standalone transformation with no parent, so kWorld means its
// own parent space (the space its matrix maps into).
// - kTransform and kPostTransform mean the components as stored.
// - kObject (= kPreTransform) means the same, except that a translation is
//   measured along the object's own axes (turned by Ro * R, not stretched by
//   scale or shear), and rotateBy(q, kObject) turns first: R' = q * R.
// - kWorld: translation is T itself; a rotation is the orientation W = Ro * R,
//   so rotateBy(q, kWorld) makes W' = W * q, which here is R' = R * q, the same
//   as kTransform; the rotate pivot is where it sits in the parent space,
//   Rp + Rt + T, and the scale pivot likewise (Sp + St taken through the rotate
//   part and T); a scale pivot translation is turned by Ro * R. Scale, shear and
//   the rotate orientation are the same in every space.
// - kInvalid (or any value outside the enum) is refused with kInvalidParameter.
//
// Pivots. Setting a pivot with balance keeps the whole matrix unchanged by
// adjusting its pivot translation (Rt for the rotate pivot, St for the scale
// pivot); without balance only the pivot moves, and the matrix changes with it.
// Setting the rotate orientation with balance keeps Ro * R by adjusting R.
//
// Rotations set from a quaternion (setRotationQuaternion, rotateTo, rotateBy) keep
// the current rotate order and take the euler angles nearest to the current ones,
// so angles change continuously as a rotation accumulates.
//
// Bad input (an invalid space or order, a value that is not finite) changes
// nothing and is reported through the returned or out-parameter MStatus
// (kInvalidParameter).
// Pure values: callable from any thread, no host state.

#include <maya/MApiExport.h>
#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

class DV_API MTransformationMatrix {
public:
    // Numbered as the host's attribute enum: kInvalid is 0, kXYZ 1 ... kZYX 6.
    enum RotationOrder { kInvalid = 0, kXYZ, kYZX, kZXY, kXZY, kYXZ, kZYX, kLast };

    MTransformationMatrix() = default;
    // Decomposes an affine matrix into T, R (order XYZ), S and Sh, pivots at the
    // origin, Ro the identity; asMatrix() gives the matrix back. The last column
    // is taken as (0, 0, 0, 1). A mirroring matrix gets a negative z scale; a
    // collapsed axis gets scale 0 (rows that are dependent in other ways keep
    // only what S * Sh * R can express).
    MTransformationMatrix(const MMatrix& matrix);

    MMatrix asMatrix() const;
    // The inverse of asMatrix() (the identity, with *status kFailure, when a scale
    // of 0 makes it singular).
    MMatrix asMatrixInverse(MStatus* status = nullptr) const;
    MMatrix asScaleMatrix() const;
    MMatrix asRotateMatrix() const;

    // Translation.
    MVector translation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setTranslation(const MVector& vector, MSpace::Space space);
    MStatus addTranslation(const MVector& vector, MSpace::Space space);

    // Rotation.
    MQuaternion rotation(MStatus* status = nullptr) const;
    MEulerRotation eulerRotation(MStatus* status = nullptr) const;
    MStatus getRotation(double rotation[3], RotationOrder& order) const;
    // Sets the angles and makes order the rotate order.
    MStatus setRotation(const double rotation[3], RotationOrder order);
    MStatus getRotationQuaternion(double& x, double& y, double& z, double& w,
                                  MSpace::Space space = MSpace::kTransform) const;
    MStatus setRotationQuaternion(double x, double y, double z, double w,
                                  MSpace::Space space = MSpace::kTransform);
    // rotateTo(euler) takes the angles and their order as given.
    MTransformationMatrix& rotateTo(const MQuaternion& q, MStatus* status = nullptr);
    MTransformationMatrix& rotateTo(const MEulerRotation& e, MStatus* status = nullptr);
    MTransformationMatrix& rotateBy(const MQuaternion& q, MSpace::Space space, MStatus* status = nullptr);
    MTransformationMatrix& rotateBy(const MEulerRotation& e, MSpace::Space space, MStatus* status = nullptr);
    RotationOrder rotationOrder(MStatus* status = nullptr) const;
    // The same rotation expressed in another order.
    MStatus reorderRotation(const RotationOrder& order);

    MQuaternion rotateOrientation(MSpace::Space space = MSpace::kTransform, MStatus* status = nullptr) const;
    MStatus setRotateOrientation(const MQuaternion& q, MSpace::Space space = MSpace::kTransform,
                                 bool balance = true);

    // Scale and shear.
    MStatus getScale(double scale[3], MSpace::Space space) const;
    MStatus setScale(const double scale[3], MSpace::Space space);
    // Adds to each scale factor.
    MStatus addScale(const double scale[3], MSpace::Space space);
    // Multiplies each scale factor.
    MStatus scaleBy(const double scale[3], MSpace::Space space);
    MStatus getShear(double shear[3], MSpace::Space space) const;
    MStatus setShear(const double shear[3], MSpace::Space space);

    // Pivots.
    MPoint rotatePivot(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setRotatePivot(const MPoint& point, MSpace::Space space, bool balance);
    MVector rotatePivotTranslation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setRotatePivotTranslation(const MVector& vector, MSpace::Space space);
    MPoint scalePivot(MSpace::Space space, MStatus* status = nullptr) const;
    // In kWorld with balance the point is taken back through the scale, so a
    // scale of 0 on any axis refuses it with kFailure.
    MStatus setScalePivot(const MPoint& point, MSpace::Space space, bool balance);
    MVector scalePivotTranslation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setScalePivotTranslation(const MVector& vector, MSpace::Space space);

    // Compares the whole matrices.
    bool isEquivalent(const MTransformationMatrix& other, double tolerance = 1.0e-10) const;
    bool operator==(const MTransformationMatrix& other) const;
    bool operator!=(const MTransformationMatrix& other) const { return !(*this == other); }

    static const MTransformationMatrix identity;

private:
    // Ro * R: the orientation in the parent space.
    MQuaternion orientation() const;
    void setRotationNear(const MQuaternion& q);

    MVector m_translation;
    MEulerRotation m_rotation;
    MQuaternion m_rotateOrientation;
    double m_scale[3] = {1.0, 1.0, 1.0};
    double m_shear[3] = {0.0, 0.0, 0.0};
    MVector m_rotatePivot;
    MVector m_rotatePivotTranslation;
    MVector m_scalePivot;
    MVector m_scalePivotTranslation;
};
