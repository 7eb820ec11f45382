/*
 * Lets many handles share one host object through a count kept with that object. The first handle
 * stores the owning shared_ptr there and the last one releases it, while the type queries answer
 * kInvalid or false for a null handle. The count is not atomic, so handles belong to the main
 * thread.
 */
#include <maya/MObject.h>

#include <cstdio>
#include <cstdlib>

#include "api/HandleAccess.h"
#include "core/Object.h"

const MObject MObject::kNullObj;

MObject::MObject(std::shared_ptr<dvhost::Object> object)
{
    if (!object) return;
    dvhost::HandleCount* count = counted(object.get());
    // Only the step from 0 to 1 stores the owner; later handles just raise the count. The count
    // pointer is fetched beforehand because the move empties object.
    if (count->m_handles++ == 0) count->m_owner = std::move(object);
    m_object = count;
}

void dvhost::handleCountedOffMainThread() noexcept
{
    std::fputs("dvhost: an MObject handle was copied or dropped on a thread other than the main thread;"
               " handles count themselves without atomics and are main-thread objects\n",
               stderr);
    std::abort();
}

void MObject::releaseLast() noexcept
{
    // Moved out first: the object may be destroyed with its last owner, and with
    // it the count this handle points at.
    std::shared_ptr<dvhost::Object> last = std::move(m_object->m_owner);
    m_object = nullptr;
}

MFn::Type MObject::apiType() const { return m_object ? dvhost::objectIn(*this)->apiType() : MFn::kInvalid; }

bool MObject::hasFn(MFn::Type type) const { return m_object && dvhost::objectIn(*this)->hasFn(type); }

const char* MObject::apiTypeStr() const { return m_object ? dvhost::objectIn(*this)->apiTypeName() : "kInvalid"; }
