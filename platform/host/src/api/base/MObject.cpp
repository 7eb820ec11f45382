#include <maya/MObject.h>

#include "core/Object.h"

const MObject MObject::kNullObj;

MObject::MObject(std::shared_ptr<dvhost::Object> object)
{
    if (!object) return;
    dvhost::HandleCount* count = object.get();
    if (count->m_handles++ == 0) count->m_owner = std::move(object);
    m_object = count;
}

void MObject::releaseLast() noexcept
{
    // Moved out first: the object may be destroyed with its last owner, and with
    // it the count this handle points at.
    std::shared_ptr<dvhost::Object> last = std::move(m_object->m_owner);
    m_object = nullptr;
}

namespace {

dvhost::Object* objectIn(dvhost::HandleCount* count) { return static_cast<dvhost::Object*>(count); }

} // namespace

MFn::Type MObject::apiType() const { return m_object ? objectIn(m_object)->apiType() : MFn::kInvalid; }

bool MObject::hasFn(MFn::Type type) const { return m_object && objectIn(m_object)->hasFn(type); }

const char* MObject::apiTypeStr() const { return m_object ? objectIn(m_object)->apiTypeName() : "kInvalid"; }
