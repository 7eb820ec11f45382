#pragma once
// The manip node (type "manip3D", function-set type kManip3D): local channels that
// a controller writes, and the matrix of its own transformation.
//
// Attributes (long / short):
//   localTranslate lt (localTranslateX ltx, ...Y lty, ...Z ltz), doubles
//   localRotate lr (localRotateX lrx, ...Y lry, ...Z lrz), doubles, an angle (radians;
//     degrees in MEL and files)
//   target tgt: matrix input; connecting a transform's matrix or worldMatrix to it
//     puts the manip downstream of that transform, where it is looked for
//   matrix m: output, the rotation lr (order XYZ) followed by the translation lt
//
// A scene gets one with
//   createNode manip3D -n cubeManip; connectAttr pCube1.worldMatrix cubeManip.target;

#include "scene/nodes/Node.h"

namespace dvhost::scene {

class ManipNode : public Node {
public:
    explicit ManipNode(const NodeType& type) : Node(type) {}
    bool getInternal(const PlugRef& plug, DataValue& value) const override;
};

} // namespace dvhost::scene
