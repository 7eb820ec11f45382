#include <maya/MFnDependencyNode.h>

#include <algorithm>

#include "core/MainThread.h"
#include "core/Messages.h"
#include "scene/undo/AttributeUndo.h"
#include "scene/graph/PlugPath.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "api/Bridge.h"

using namespace dvhost::scene;

MFnDependencyNode::MFnDependencyNode(const MObject& node, MStatus* status)
{
    MStatus result = setObject(node);
    dvSetStatus(status, result.statusCode());
}

MFn::Type MFnDependencyNode::type() const { return MFn::kDependencyNode; }

MObject MFnDependencyNode::create(const MString& typeName, MStatus* status) { return create(typeName, MString(), status); }

MObject MFnDependencyNode::create(const MString& typeName, const MString& name, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::create", status, MObject());
    try {
        NodePtr created = Scene::instance().createNode(typeName.str(), name.str());
        m_object = created->object();
        dvSetStatus(status, MStatus::kSuccess);
        return m_object;
    } catch (const SceneError&) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MObject();
    }
}

MString MFnDependencyNode::name(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::name", status, MString());
    Node* n = liveNodeOf(m_object);
    dvSetStatus(status, n ? MStatus::kSuccess : MStatus::kFailure);
    return n ? MString(n->name()) : MString();
}

MString MFnDependencyNode::setName(const MString& name, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::setName", status, MString());
    Node* n = liveNodeOf(m_object);
    if (!n) {
        dvSetStatus(status, MStatus::kFailure);
        return MString();
    }
    try {
        MString given(Scene::instance().rename(*n, name.str()));
        dvSetStatus(status, MStatus::kSuccess);
        return given;
    } catch (const SceneError&) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MString(n->name());
    }
}

MString MFnDependencyNode::typeName(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::typeName", status, MString());
    Node* n = liveNodeOf(m_object);
    dvSetStatus(status, n ? MStatus::kSuccess : MStatus::kFailure);
    return n ? MString(n->type().name()) : MString();
}

MTypeId MFnDependencyNode::typeId(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::typeId", status, MTypeId());
    Node* n = liveNodeOf(m_object);
    dvSetStatus(status, n ? MStatus::kSuccess : MStatus::kFailure);
    return n ? MTypeId(n->type().id()) : MTypeId();
}

namespace {

// Whether a name the node lacks can still name a plug: a plug path has a '.'
// ("t.tx", "cp[1].xv") or is a single element ("cp[1]"), which ends with its ']'.
// Any other name, '[' in it or not, names no plug.
bool mayNamePlugPath(const std::string& name)
{
    return !name.empty() && (name.back() == ']' || name.find('.') != std::string::npos);
}

// findPlug's whole answer: the plug a name or plug path gives on the node.
[[gnu::noinline]] MPlug plugNamed(const MObject& handle, const std::string& name, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::findPlug", status, MPlug());
    Node* n = liveNodeOf(handle);
    if (!n) {
        dvSetStatus(status, MStatus::kFailure);
        return MPlug();
    }
    // A plain name the node lacks is answered without building an error text, and
    // kept by its type (a node lacking it means its type lacks it) for findPlug's
    // next answer on a node that has no attributes of its own.
    if (!n->findAttribute(name) && !mayNamePlugPath(name)) {
        n->type().rememberMiss(name);
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MPlug();
    }
    try {
        PlugRef plug = resolvePlug(Scene::instance().shared(*n), name);
        dvSetStatus(status, MStatus::kSuccess);
        return toMPlug(plug);
    } catch (const SceneError&) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MPlug();
    }
}

} // namespace

MPlug MFnDependencyNode::findPlug(const MString& attributeName, MStatus* status) const
{
    // Walks probe every selected node of a type for the same name most nodes lack
    // (the mapper inputs). Once the whole lookup has found it missing on a node of
    // the type, the next node without attributes of its own is answered here, on
    // the main thread, with no call; anything else takes the whole lookup.
    const std::string& name = attributeName.str();
    const Node* n = dvhost::knownOnMainThread() ? liveNodeOf(m_object) : nullptr;
    if (n && n->dynamicAttributes().empty() && n->type().isRememberedMiss(name)) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MPlug();
    }
    return plugNamed(m_object, name, status);
}

MPlug MFnDependencyNode::findPlug(const MString& attributeName, bool, MStatus* status) const
{
    return findPlug(attributeName, status);
}

MPlug MFnDependencyNode::findPlug(const MObject& attribute, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::findPlug", status, MPlug());
    Node* n = liveNodeOf(m_object);
    if (!n) {
        dvSetStatus(status, MStatus::kFailure);
        return MPlug();
    }
    Attribute* a = attributeOf(attribute);
    // A plug on an attribute below an array needs the element: not from the attribute alone.
    if (!a || !n->hasAttribute(a) || a->arrayDepth() > (a->array ? 1 : 0)) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MPlug();
    }
    dvSetStatus(status, MStatus::kSuccess);
    return MPlug(m_object, attribute);
}

MPlug MFnDependencyNode::findPlug(const MObject& attribute, bool, MStatus* status) const
{
    return findPlug(attribute, status);
}

MStatus MFnDependencyNode::getConnections(MPlugArray& plugs) const
{
    DV_MAIN_THREAD_ONLY("MFnDependencyNode::getConnections", MStatus::kFailure);
    plugs.clear();
    Node* n = liveNodeOf(m_object);
    if (!n) return MStatus::kFailure;
    std::vector<PlugRef> seen;
    auto add = [&](const PlugRef& plug) {
        if (plug.node.get() != n || std::find(seen.begin(), seen.end(), plug) != seen.end()) return;
        seen.push_back(plug);
        plugs.append(toMPlug(plug));
    };
    for (const auto& connection : n->connections()) {
        add(connection->source);
        add(connection->destination);
    }
    return MStatus::kSuccess;
}

unsigned int MFnDependencyNode::attributeCount(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::attributeCount", status, 0u);
    Node* n = liveNodeOf(m_object);
    dvSetStatus(status, n ? MStatus::kSuccess : MStatus::kFailure);
    return n ? static_cast<unsigned int>(n->attributes().size()) : 0u;
}

MObject MFnDependencyNode::attribute(unsigned int index, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::attribute", status, MObject());
    Node* n = liveNodeOf(m_object);
    if (!n || index >= n->attributes().size()) {
        dvSetStatus(status, n ? MStatus::kInvalidParameter : MStatus::kFailure);
        return MObject();
    }
    dvSetStatus(status, MStatus::kSuccess);
    return attributeObject(n->attributes()[index]);
}

MObject MFnDependencyNode::attribute(const MString& name, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::attribute", status, MObject());
    Node* n = liveNodeOf(m_object);
    const Attribute* a = n ? n->findAttribute(name.str()) : nullptr;
    dvSetStatus(status, a ? MStatus::kSuccess : n ? MStatus::kInvalidParameter : MStatus::kFailure);
    return attributeObject(a);
}

bool MFnDependencyNode::hasAttribute(const MString& name, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::hasAttribute", status, false);
    Node* n = liveNodeOf(m_object);
    dvSetStatus(status, n ? MStatus::kSuccess : MStatus::kFailure);
    return n && n->findAttribute(name.str());
}

MPxNode* MFnDependencyNode::userNode(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::userNode", status, nullptr);
    Node* n = liveNodeOf(m_object);
    MPxNode* user = n ? n->userNode() : nullptr;
    dvSetStatus(status, user ? MStatus::kSuccess : MStatus::kFailure);
    return user;
}

bool MFnDependencyNode::isFromReferencedFile(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDependencyNode::isFromReferencedFile", status, false);
    dvSetStatus(status, liveNodeOf(m_object) ? MStatus::kSuccess : MStatus::kFailure);
    return false;
}

namespace {

// Adds or removes through the shared edit, dropping its undo entry (API edits are not undoable).
template <typename Edit>
MStatus editAttributes(const char* entry, const MObject& nodeObject, const MObject& attributeObject,
                       MFnDependencyNode::MAttrClass type, Edit edit)
{
    Node* node = liveNodeOf(nodeObject);
    Attribute* attribute = attributeOf(attributeObject);
    try {
        if (type != MFnDependencyNode::kLocalDynamicAttr)
            throw SceneError("only attributes of this one node (kLocalDynamicAttr) are added or removed here");
        if (!node) throw SceneError("the function set has no node in the scene");
        if (!attribute) throw SceneError("the object is not an attribute");
        edit(*node, *attribute);
        return MStatus::kSuccess;
    } catch (const SceneError& e) {
        dvhost::messages::error(std::string(entry) + ": " + e.what());
        return MStatus::kInvalidParameter;
    }
}

} // namespace

MStatus MFnDependencyNode::addAttribute(const MObject& attribute, MAttrClass type)
{
    DV_MAIN_THREAD_ONLY("MFnDependencyNode::addAttribute", MStatus::kFailure);
    return editAttributes("MFnDependencyNode::addAttribute", m_object, attribute, type, [](Node& node, Attribute& a) {
        addAttributeRecorded(node, a.shared_from_this(), {});
    });
}

MStatus MFnDependencyNode::removeAttribute(const MObject& attribute, MAttrClass type)
{
    DV_MAIN_THREAD_ONLY("MFnDependencyNode::removeAttribute", MStatus::kFailure);
    return editAttributes("MFnDependencyNode::removeAttribute", m_object, attribute, type,
                          [](Node& node, Attribute& a) { removeAttributeRecorded(node, a, {}); });
}
