#pragma once
// A handle to something the host owns: a node, an attribute, a component or a
// data value. Function sets (MFn*) attach to it. Copying a handle is cheap; two
// handles are equal when they refer to the same thing. A default-constructed
// handle is the null object.

#include <memory>

#include <maya/MApiExport.h>
#include <maya/MFn.h>

namespace dvhost { class Object; }

class DV_API MObject {
public:
    MObject() = default;
    explicit MObject(std::shared_ptr<dvhost::Object> object) : m_object(std::move(object)) {}

    static const MObject kNullObj;

    bool isNull() const;
    MFn::Type apiType() const;
    bool hasFn(MFn::Type type) const;
    const char* apiTypeStr() const;

    bool operator==(const MObject& other) const { return m_object == other.m_object; }
    bool operator!=(const MObject& other) const { return m_object != other.m_object; }

    // The host's side of the handle.
    const std::shared_ptr<dvhost::Object>& impl() const { return m_object; }

private:
    std::shared_ptr<dvhost::Object> m_object;
};
