#pragma once
// Conversions between the API's handles and the scene's own types, for the
// M* classes' implementations.

#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>

#include "api/HandleAccess.h"
#include "scene/values/Attribute.h"
#include "scene/values/Data.h"
#include "scene/nodes/Node.h"
#include "scene/graph/PlugRef.h"

namespace dvhost::scene {

inline Matrix4 matrixData(const MMatrix& m) { return Matrix4(m.matrix); }

inline MMatrix matrixOf(const Matrix4& m) { return MMatrix(m.rows()); }

inline MObject attributeObject(const Attribute* attribute)
{
    if (!attribute) return {};
    return dvhost::handleOf(std::const_pointer_cast<Attribute>(attribute->shared_from_this()));
}

inline Attribute* attributeOf(const MObject& object) { return objectAs<Attribute>(dvhost::objectOf(object)); }

// The live node of a handle, or null (not a node, or deleted).
inline Node* liveNodeOf(const MObject& object)
{
    Node* node = dvhost::nodeIn(object);
    return node && node->alive() ? node : nullptr;
}

inline MPlug toMPlug(const PlugRef& plug)
{
    if (plug.isNull()) return {};
    return dvhost::plugOf(dvhost::handleOf(plug.node), attributeObject(plug.attribute), plug.indices);
}

// The plug's scene side; null when the plug is null or its node dead.
inline PlugRef toPlugRef(const MPlug& plug)
{
    Node* node = liveNodeOf(plug.node());
    Attribute* attribute = attributeOf(plug.attribute());
    if (!node || !attribute || !node->hasAttribute(attribute)) return {};
    int depth = attribute->arrayDepth();
    int given = static_cast<int>(dvhost::indicesOf(plug).size());
    if (given != depth && !(attribute->array && given == depth - 1)) return {};
    return {std::static_pointer_cast<Node>(dvhost::objectOf(plug.node())), attribute, dvhost::indicesOf(plug)};
}

} // namespace dvhost::scene
