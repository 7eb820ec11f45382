#include <maya/MFnBase.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "scene/nodes/Node.h"

MFnBase::~MFnBase() = default;

MFn::Type MFnBase::type() const { return MFn::kBase; }

bool MFnBase::hasObj(const MObject& object) const { return object.hasFn(type()); }

MObject MFnBase::object(MStatus* status) const
{
    dvSetStatus(status, m_object.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return m_object;
}

MStatus MFnBase::setObject(const MObject& object)
{
    // Walks attach a set or two to every item they visit. The set's type is asked
    // first, so a node's attach makes no other call (and keeps fewer registers
    // across it); the object is asked directly, not through MObject::hasFn, and a
    // node through its final hasFn.
    const MFn::Type wanted = type();
    DV_MAIN_THREAD_ONLY("MFnBase::setObject", MStatus::kFailure);
    const dvhost::Object* target = dvhost::objectIn(object);
    const dvhost::scene::Node* node = target ? target->asNode() : nullptr;
    if (!target || !(node ? node->hasFn(wanted) : target->hasFn(wanted))) {
        m_object = MObject();
        return MStatus::kInvalidParameter;
    }
    m_object = object;
    return MStatus::kSuccess;
}
