/*
 * Implements the base class of plug-in nodes: virtual methods with neutral defaults, identity
 * queries passed on to the scene node behind m_host, and the two calls that build a node type. The
 * queries answer an empty value while m_host is null. addAttribute and attributeAffects work on no
 * node at all; they edit the type that TypeRegistry reports as initializing, so they succeed only
 * during that type's initializer. The attributes of a pair must be known before a dependency
 * between them is declared.
 */
#include <maya/MPxNode.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "core/Messages.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/nodes/PluginNode.h"
#include "api/Bridge.h"

using namespace dvhost::scene;

MPxNode::MPxNode() = default;
MPxNode::~MPxNode() = default;

void MPxNode::postConstructor() {}
// kUnknownParameter is the Maya convention for "not handled here", as opposed to a failure. The
// connection hooks and shouldSave below answer the same way, so an override that does not care
// about a plug can fall back on the base.
MStatus MPxNode::compute(const MPlug&, MDataBlock&) { return MStatus::kUnknownParameter; }
bool MPxNode::getInternalValue(const MPlug&, MDataHandle&) { return false; }
bool MPxNode::setInternalValue(const MPlug&, const MDataHandle&) { return false; }
MStatus MPxNode::legalConnection(const MPlug&, const MPlug&, bool, bool&) const { return MStatus::kUnknownParameter; }
MStatus MPxNode::legalDisconnection(const MPlug&, const MPlug&, bool, bool&) const { return MStatus::kUnknownParameter; }
MStatus MPxNode::connectionMade(const MPlug&, const MPlug&, bool) { return MStatus::kUnknownParameter; }
MStatus MPxNode::connectionBroken(const MPlug&, const MPlug&, bool) { return MStatus::kUnknownParameter; }
MStatus MPxNode::shouldSave(const MPlug&, bool&) { return MStatus::kUnknownParameter; }
MPxNode::Type MPxNode::type() const { return kDependNode; }
bool MPxNode::isAbstractClass() const { return false; }

MObject MPxNode::thisMObject() const
{
    DV_MAIN_THREAD_ONLY("MPxNode::thisMObject", MObject());
    if (!m_host) return MObject();
    // shared_from_this needs a host already owned by a shared_ptr; the handle is then built from
    // that ownership and not from a bare pointer.
    return dvhost::handleOf(std::const_pointer_cast<Node>(m_host->shared_from_this()));
}

MString MPxNode::name() const
{
    DV_MAIN_THREAD_ONLY("MPxNode::name", MString());
    return m_host ? MString(m_host->name()) : MString();
}

MTypeId MPxNode::typeId() const
{
    DV_MAIN_THREAD_ONLY("MPxNode::typeId", MTypeId());
    return m_host ? MTypeId(m_host->type().id()) : MTypeId();
}

MString MPxNode::typeName() const
{
    DV_MAIN_THREAD_ONLY("MPxNode::typeName", MString());
    return m_host ? MString(m_host->type().name()) : MString();
}

void MPxNode::setExistWithoutInConnections(bool flag) { m_existWithoutInConnections = flag; }

bool MPxNode::existWithoutInConnections(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_existWithoutInConnections;
}

void MPxNode::setExistWithoutOutConnections(bool flag) { m_existWithoutOutConnections = flag; }

bool MPxNode::existWithoutOutConnections(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_existWithoutOutConnections;
}

MDataBlock MPxNode::forceCache(const MDGContext&)
{
    DV_MAIN_THREAD_ONLY("MPxNode::forceCache", MDataBlock());
    // Stricter than thisMObject: a host that exists but is not alive still gets a handle there,
    // yet no data block here. The context argument is ignored.
    if (!m_host || !m_host->alive()) return MDataBlock();
    return dvhost::dataBlockOf(std::const_pointer_cast<Node>(m_host->shared_from_this()));
}

MStatus MPxNode::addAttribute(const MObject& attribute)
{
    DV_MAIN_THREAD_ONLY("MPxNode::addAttribute", MStatus::kFailure);
    // The target type comes from the registry because the call names none. Outside an initializer
    // there is no such type, which gives kFailure; a bad attribute gives kInvalidParameter further
    // down.
    NodeType* type = TypeRegistry::instance().initializing();
    if (!type) {
        dvhost::messages::error("addAttribute: attributes can be added only while a node type's initializer runs");
        return MStatus::kFailure;
    }
    auto a = std::dynamic_pointer_cast<Attribute>(dvhost::objectOf(attribute));
    std::string error;
    // An error text left empty is the sign of success, both for the cast and for the type's own
    // checks.
    if (!a) error = "the object is not an attribute";
    else type->addAttribute(a, &error);
    if (!error.empty()) {
        dvhost::messages::error("addAttribute: " + error);
        return MStatus::kInvalidParameter;
    }
    return MStatus::kSuccess;
}

MStatus MPxNode::attributeAffects(const MObject& whenChanges, const MObject& isAffected)
{
    DV_MAIN_THREAD_ONLY("MPxNode::attributeAffects", MStatus::kFailure);
    NodeType* type = TypeRegistry::instance().initializing();
    if (!type) {
        dvhost::messages::error("attributeAffects: dependencies can be declared only while a node type's initializer runs");
        return MStatus::kFailure;
    }
    Attribute* when = attributeOf(whenChanges);
    Attribute* affected = attributeOf(isAffected);
    std::string error;
    // Both casts are tested before either pointer is dereferenced for addAffects.
    if (!when || !affected) error = "the object is not an attribute";
    else type->addAffects(*when, *affected, &error);
    if (!error.empty()) {
        dvhost::messages::error("attributeAffects: " + error);
        return MStatus::kInvalidParameter;
    }
    return MStatus::kSuccess;
}
