#pragma once
// The host's way between the API's handles and the objects they refer to. The
// public headers have no such door (a plug-in compiled here must compile
// against the real SDK too), so MObject, MPlug, MDataBlock and MDataHandle name this struct
// their friend and the host's sources come through the functions below.

#include <memory>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>

#include "core/Object.h"

namespace dvhost {

struct HandleAccess {
    // What the null object refers to (constant-initialised: no guard on reading it).
    static constinit inline const std::shared_ptr<Object> kNoObject{};
    static const std::shared_ptr<Object>& objectOf(const MObject& handle)
    {
        return handle.m_object ? handle.m_object->m_owner : kNoObject;
    }
    // Every counted thing is an Object, and a handle's object lives while it does.
    static Object* objectIn(const MObject& handle) { return static_cast<Object*>(handle.m_object); }
    static const MObject& attachedTo(const MFnBase& fn) { return fn.m_object; }
    static const MObject& tipOf(const MDagPath& path) { return path.m_node; }
    static MObject& tipOf(MDagPath& path) { return path.m_node; }
    static MObject handleOf(std::shared_ptr<Object> object) { return MObject(std::move(object)); }
    static MDataBlock dataBlockOf(std::shared_ptr<Object> node) { return MDataBlock(std::move(node)); }
    static MDataHandle dataHandleOf(std::shared_ptr<Object> node, const scene::Attribute* attribute,
                                    scene::DataSlot* slot)
    {
        return MDataHandle(std::move(node), attribute, slot);
    }
    static MPlug plugOf(const MObject& node, const MObject& attribute, std::vector<unsigned> indices)
    {
        return MPlug(node, attribute, std::move(indices));
    }
    static const std::vector<unsigned>& indicesOf(const MPlug& plug) { return plug.m_indices; }
};

// What the handle refers to; null for the null object.
inline const std::shared_ptr<Object>& objectOf(const MObject& handle) { return HandleAccess::objectOf(handle); }
// The same as a plain pointer, without reading the share: the handle keeps it alive.
inline Object* objectIn(const MObject& handle) { return HandleAccess::objectIn(handle); }
// The node a handle refers to (dead or alive), or null.
inline scene::Node* nodeIn(const MObject& handle)
{
    const Object* object = objectIn(handle);
    return object ? object->asNode() : nullptr;
}
// The object a function set is attached to, without a copy of the handle
// (function sets reach their node on every call).
inline const MObject& attachedTo(const MFnBase& fn) { return HandleAccess::attachedTo(fn); }
// The last node of a path, without a copy of the handle.
inline const MObject& tipOf(const MDagPath& path) { return HandleAccess::tipOf(path); }
// The same, to set: a path is known by its last node, so a live DAG node's handle
// assigned here makes the path to it (no check: the caller has made it).
inline MObject& tipOf(MDagPath& path) { return HandleAccess::tipOf(path); }
// A handle to the object (the null object for null).
inline MObject handleOf(std::shared_ptr<Object> object) { return HandleAccess::handleOf(std::move(object)); }
// The data block of a node, as compute receives it.
inline MDataBlock dataBlockOf(std::shared_ptr<Object> node) { return HandleAccess::dataBlockOf(std::move(node)); }
// A handle on one slot of the node's data block.
inline MDataHandle dataHandleOf(std::shared_ptr<Object> node, const scene::Attribute* attribute, scene::DataSlot* slot)
{
    return HandleAccess::dataHandleOf(std::move(node), attribute, slot);
}
// The plug on `attribute` of `node` at the element indices (one per array on the way down).
inline MPlug plugOf(const MObject& node, const MObject& attribute, std::vector<unsigned> indices)
{
    return HandleAccess::plugOf(node, attribute, std::move(indices));
}
// The plug's element indices, as plugOf took them.
inline const std::vector<unsigned>& indicesOf(const MPlug& plug) { return HandleAccess::indicesOf(plug); }

} // namespace dvhost
