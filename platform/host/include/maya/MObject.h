#pragma once
// A handle to something the host owns: a node, an attribute, a component or a
// data value. Function sets (MFn*) attach to it. Copying a handle is cheap; two
// handles are equal when they refer to the same thing. A default-constructed
// handle is the null object. A handle keeps what it refers to in memory: a node
// deleted from the scene stays, dead, until its last handle goes.
//
// Handles are main-thread objects, as the API is: make, copy and drop them on
// the main thread only (another thread may hold a reference to one the main
// thread keeps), because their count is not atomic. A build with assertions
// stops at a handle counted on another thread; a release build does not look.

#include <memory>
#include <utility>

#include <maya/MApiExport.h>
#include <maya/MFn.h>
#include <maya/dvMainThread.h>

class MObject;

namespace dvhost {
class Object;
struct HandleAccess;

// Says that a handle was counted off the main thread, and stops the program.
[[noreturn]] DV_API void handleCountedOffMainThread() noexcept;

// The part of every host object that its handles count. Walks copy handles per
// item, so a copy is a plain increment; only the first handle to an object
// takes a share in its ownership and only the last one gives it up.
class HandleCount {
public:
    HandleCount() = default;
    // A copy of an object is another object: no handle refers to it yet.
    HandleCount(const HandleCount&) noexcept {}
    HandleCount& operator=(const HandleCount&) noexcept { return *this; }

protected:
    ~HandleCount() = default;

private:
    friend class ::MObject;
    friend struct HandleAccess;
    unsigned m_handles = 0;
    std::shared_ptr<Object> m_owner; // the object itself while m_handles > 0, else empty
};
} // namespace dvhost

class DV_API MObject {
public:
    MObject() = default;
    MObject(const MObject& other) noexcept : m_object(other.m_object)
    {
        if (m_object) ++counted(m_object)->m_handles;
    }
    MObject(MObject&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    MObject& operator=(const MObject& other) noexcept
    {
        if (other.m_object) ++counted(other.m_object)->m_handles; // first: a handle assigned to itself keeps its count
        release();
        m_object = other.m_object;
        return *this;
    }
    MObject& operator=(MObject&& other) noexcept
    {
        if (this != &other) {
            release();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    ~MObject() { release(); }

    static const MObject kNullObj;

    bool isNull() const { return m_object == nullptr; }
    MFn::Type apiType() const;
    bool hasFn(MFn::Type type) const;
    const char* apiTypeStr() const;

    bool operator==(const MObject& other) const { return m_object == other.m_object; }
    bool operator!=(const MObject& other) const { return m_object != other.m_object; }

private:
    // Handles are made and opened by the host only.
    friend struct dvhost::HandleAccess;
    explicit MObject(std::shared_ptr<dvhost::Object> object);

    void release() noexcept
    {
        if (m_object && --counted(m_object)->m_handles == 0) releaseLast();
    }
    // The count about to change, checked for the thread in builds with assertions.
    static dvhost::HandleCount* counted(dvhost::HandleCount* count) noexcept
    {
#ifndef NDEBUG
        if (!dvhost::onMainThread()) dvhost::handleCountedOffMainThread();
#endif
        return count;
    }
    // The last handle gone: the object gives up its share in itself (and may go with it).
    void releaseLast() noexcept;

    dvhost::HandleCount* m_object = nullptr;
};
