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
    DV_MAIN_THREAD_ONLY("MFnBase::setObject", MStatus::kFailure);
    // The object asked directly, not through MObject::hasFn, and a node by name:
    // walks attach a set or two to every item they visit.
    const dvhost::Object* target = dvhost::objectOf(object).get();
    const dvhost::scene::Node* node = target ? target->asNode() : nullptr;
    if (!target || !(node ? node->Node::hasFn(type()) : target->hasFn(type()))) {
        m_object = MObject();
        return MStatus::kInvalidParameter;
    }
    m_object = object;
    return MStatus::kSuccess;
}
