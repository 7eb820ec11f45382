/*
 * Computes the manip's matrix on demand from its two local channels. Registration builds the
 * attributes and keeps pointers to three of them, which getInternal uses to recognise the matrix
 * plug and to read its inputs. The affects links made there mark the matrix stale when a channel
 * changes, so the next pull computes it again.
 */
#include "scene/dag/ManipNode.h"

#include <maya/MEulerRotation.h>
#include <maya/MTransformationMatrix.h>

#include "scene/graph/Graph.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/SceneError.h"
#include "scene/dag/BuiltinAttributes.h"
#include "scene/dag/DagTypeIds.h"
#include "scene/dag/DagTypes.h"

namespace dvhost::scene {
namespace {

// Null until setUp has run, which must come before a matrix is computed, since getInternal
// dereferences both channel pointers.
const Attribute* g_localTranslate = nullptr;
const Attribute* g_localRotate = nullptr;
const Attribute* g_matrix = nullptr;

// A plug that does not give exactly three values reads as the zero vector.
MVector triple(Node& node, const Attribute& attribute)
{
    const std::vector<DataValue> v = getValues(node.plug(attribute));
    return v.size() == 3 ? MVector(toDouble(v[0]), toDouble(v[1]), toDouble(v[2])) : MVector();
}

} // namespace

bool ManipNode::getInternal(const PlugRef& plug, DataValue& value) const
{
    if (plug.attribute != g_matrix) return Node::getInternal(plug, value);
    Node& self = const_cast<ManipNode&>(*this);
    MTransformationMatrix x;
    x.rotateTo(MEulerRotation(triple(self, *g_localRotate)));
    x.setTranslation(triple(self, *g_localTranslate), MSpace::kTransform);
    value = toMatrix4(x.asMatrix());
    return true;
}

void registerManipType()
{
    BuiltinTypeSpec spec;
    spec.name = "manip3D";
    spec.id = kManipTypeId;
    spec.apiType = MFn::kManip3D;
    spec.base = "dependNode";
    spec.factory = [](const NodeType& type) { return std::make_shared<ManipNode>(type); };
    spec.setUp = [](NodeType& type) {
        auto add = [&](const AttributePtr& a) {
            std::string error;
            if (!type.addAttribute(a, &error)) throw SceneError("manip3D: " + error);
            return a.get();
        };
        AttributePtr localTranslate = double3("localTranslate", "lt");
        localTranslate->distance = true;
        g_localTranslate = add(localTranslate);
        AttributePtr localRotate = double3("localRotate", "lr");
        localRotate->angle = true;
        g_localRotate = add(localRotate);
        AttributePtr target = Attribute::matrix("target", "tgt");
        target->storable = false;
        add(target);
        AttributePtr m = outputMatrix("matrix", "m");
        // Internal, so that a read of this output is answered by getInternal.
        m->internal = true;
        g_matrix = add(m);
        // The target input is left out because the matrix does not depend on it.
        for (const Attribute* in : {g_localTranslate, g_localRotate}) {
            std::string error;
            if (!type.addAffects(*in, *g_matrix, &error)) throw SceneError("manip3D: " + error);
        }
    };
    TypeRegistry::instance().addBuiltin(spec);
}

} // namespace dvhost::scene
