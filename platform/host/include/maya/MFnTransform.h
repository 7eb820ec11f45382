#pragma once
// The function set of transforms. Attaches only to transform nodes (from the
// node or its path); a shape, a plain dependency node or a deleted node refuses it.
//
// Spaces (MSpace), with T, R, S the node's translate, rotate and scale attributes,
// Ro its rotate axis, L its local matrix and P its parent's world matrix:
//   kTransform, kPostTransform  the node's own attributes: translation is T,
//                               rotation is R, rotateBy(q) makes R' = R * q
//   kObject (kPreTransform)     translation measured along the node's own axes
//                               (T turned back by Ro * R); rotation R, and
//                               rotateBy(q) turns first: R' = q * R
//   kWorld                      translation is the translation row of L * P (the
//                               inclusive matrix); translateBy(v) moves that row by
//                               exactly v; rotation is the world orientation
//                               W = Ro * R * Q, Q the rotation of P (scale and
//                               shear taken out), and rotateBy(q) makes W' = W * q.
//                               Setting a world value and reading it back gives it.
// Scale and shear are the node's own in every space.
//
// Rotations set from a quaternion keep the node's rotate order and take the euler
// angles nearest to the current ones. setRotation(MEulerRotation) takes the
// angles and makes their order the node's rotate order.
//
// These are API edits: they change the scene at once and do not enter the undo
// queue. Bad input (an invalid space, a value that is not finite) returns
// kInvalidParameter and changes nothing; a world edit under a parent whose matrix
// cannot be inverted (a scale of 0) returns kFailure and changes nothing.
// Main-thread only.

#include <maya/MApiExport.h>
#include <maya/MDagPath.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnDagNode.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

class DV_API MFnTransform : public MFnDagNode {
public:
    MFnTransform() = default;
    explicit MFnTransform(const MObject& node, MStatus* status = nullptr);
    explicit MFnTransform(const MDagPath& path, MStatus* status = nullptr);

    MFn::Type type() const override;

    MTransformationMatrix transformation(MStatus* status = nullptr) const;
    MStatus set(const MTransformationMatrix& transformation);

    MVector translation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setTranslation(const MVector& vector, MSpace::Space space);
    MStatus translateBy(const MVector& vector, MSpace::Space space);

    MStatus getRotation(MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform) const;
    MStatus setRotation(const MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform);
    MStatus getRotation(MEulerRotation& rotation) const;
    MStatus setRotation(const MEulerRotation& rotation);
    MStatus getRotationQuaternion(double& x, double& y, double& z, double& w,
                                  MSpace::Space space = MSpace::kTransform) const;
    MStatus setRotationQuaternion(double x, double y, double z, double w, MSpace::Space space = MSpace::kTransform);
    MStatus rotateBy(const MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform);
    MStatus rotateBy(const MEulerRotation& rotation, MSpace::Space space = MSpace::kTransform);
    MStatus rotateByQuaternion(double x, double y, double z, double w, MSpace::Space space = MSpace::kTransform);
    MTransformationMatrix::RotationOrder rotationOrder(MStatus* status = nullptr) const;
    // With reorder the rotation stays and its angles are re-expressed; without, the
    // angles stay and the rotation changes.
    MStatus setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder);

    MStatus getScale(double scale[3]) const;
    MStatus setScale(const double scale[3]);
    // Multiplies each scale factor.
    MStatus scaleBy(const double scale[3]);
    MStatus getShear(double shear[3]) const;
    MStatus setShear(const double shear[3]);

    MPoint rotatePivot(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setRotatePivot(const MPoint& point, MSpace::Space space, bool balance = true);
    MPoint scalePivot(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setScalePivot(const MPoint& point, MSpace::Space space, bool balance = true);
};
