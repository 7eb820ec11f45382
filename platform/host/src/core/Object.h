#pragma once
// The host's side of an MObject: everything a handle can refer to derives from
// Object (and so carries the count of its handles, see MObject.h). Function sets
// find out what a handle is through apiType / hasFn and then downcast to the
// concrete class they serve.

#include <memory>

#include <maya/MFn.h>
#include <maya/MObject.h>

namespace dvhost {

namespace scene {
class Node;
}

class Object : public HandleCount {
public:
    virtual ~Object() = default;
    // The node this object is, or null: function sets reach a node on every call,
    // so it is a read, not a dynamic_cast or a virtual call.
    scene::Node* asNode() const { return m_node; }
    virtual MFn::Type apiType() const = 0;
    // True when a function set of the given type can attach; a type's bases answer true too.
    virtual bool hasFn(MFn::Type type) const { return type == apiType() || type == MFn::kBase; }
    virtual const char* apiTypeName() const = 0;

protected:
    Object() = default;
    // For nodes (which are never copied), naming themselves.
    explicit Object(scene::Node* node) : m_node(node) {}

private:
    scene::Node* m_node = nullptr;
};

// Downcast helper used by function sets; null when the handle is of another kind.
template <class T>
T* objectAs(const std::shared_ptr<Object>& object)
{
    return dynamic_cast<T*>(object.get());
}

template <>
inline scene::Node* objectAs<scene::Node>(const std::shared_ptr<Object>& object)
{
    return object ? object->asNode() : nullptr;
}

} // namespace dvhost
