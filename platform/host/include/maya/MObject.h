#pragma once
// A handle to something the host owns: a node, an attribute, a component or a
// data value. Function sets (MFn*) attach to it. Copying a handle is cheap; two
// handles are equal when they refer to the same thing. A default-constructed
// handle is the null object.

#include <memory>

#include <maya/MApiExport.h>
#include <maya/MFn.h>

namespace dvhost {
class Object;
struct HandleAccess;
}

class DV_API MObject {
public:
    MObject() = default;

    static const MObject kNullObj;

    bool isNull() const;
    MFn::Type apiType() const;
    bool hasFn(MFn::Type type) const;
    const char* apiTypeStr() const;

    bool operator==(const MObject& other) const { return m_object == other.m_object; }
    bool operator!=(const MObject& other) const { return m_object != other.m_object; }

private:
    // Handles are made and opened by the host only.
    friend struct dvhost::HandleAccess;
    explicit MObject(std::shared_ptr<dvhost::Object> object) : m_object(std::move(object)) {}

    std::shared_ptr<dvhost::Object> m_object;
};
