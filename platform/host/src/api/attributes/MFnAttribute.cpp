/*
 * Reads and changes the properties common to attributes of any kind. Calls after construction look
 * up the scene attribute behind the attached handle afresh and fail with kFailure when there is
 * none. Setters write straight into that shared attribute, so other handles to it see the change
 * at once. The array flag alone is fixed once a node type owns the attribute.
 */
#include <maya/MFnAttribute.h>

#include "core/MainThread.h"
#include "scene/nodes/NodeType.h"
#include "api/Bridge.h"

using dvhost::scene::Attribute;
using dvhost::scene::attributeOf;

MFnAttribute::MFnAttribute(const MObject& attribute, MStatus* status)
{
    // A constructor has no return value, so the result of attaching goes out through the status
    // pointer.
    MStatus result = setObject(attribute);
    dvSetStatus(status, result.statusCode());
}

MFn::Type MFnAttribute::type() const { return MFn::kAttribute; }

// Generates one flag getter. False comes back both for a cleared flag and for a handle that holds
// no attribute; the status separates the two.
#define DV_ATTRIBUTE_GETTER(method, field)                                       \
    bool MFnAttribute::method(MStatus* status) const                             \
    {                                                                            \
        DV_MAIN_THREAD_ONLY_STATUS("MFnAttribute::" #method, status, false);    \
        Attribute* a = attributeOf(m_object);                                    \
        dvSetStatus(status, a ? MStatus::kSuccess : MStatus::kFailure);          \
        return a && a->field;                                                    \
    }

DV_ATTRIBUTE_GETTER(isReadable, readable)
DV_ATTRIBUTE_GETTER(isWritable, writable)
DV_ATTRIBUTE_GETTER(isStorable, storable)
DV_ATTRIBUTE_GETTER(isKeyable, keyable)
DV_ATTRIBUTE_GETTER(isHidden, hidden)
DV_ATTRIBUTE_GETTER(isConnectable, connectable)
DV_ATTRIBUTE_GETTER(isArray, array)
DV_ATTRIBUTE_GETTER(indexMatters, indexMatters)
DV_ATTRIBUTE_GETTER(usesArrayDataBuilder, usesArrayDataBuilder)

#undef DV_ATTRIBUTE_GETTER

MString MFnAttribute::name(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnAttribute::name", status, MString());
    Attribute* a = attributeOf(m_object);
    dvSetStatus(status, a ? MStatus::kSuccess : MStatus::kFailure);
    return a ? MString(a->longName()) : MString();
}

MString MFnAttribute::shortName(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnAttribute::shortName", status, MString());
    Attribute* a = attributeOf(m_object);
    dvSetStatus(status, a ? MStatus::kSuccess : MStatus::kFailure);
    return a ? MString(a->shortName()) : MString();
}

// A top-level attribute yields the null object with kSuccess, since attributeObject turns a null
// parent into one. Only a missing attribute gives kFailure.
MObject MFnAttribute::parent(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnAttribute::parent", status, MObject());
    Attribute* a = attributeOf(m_object);
    dvSetStatus(status, a ? MStatus::kSuccess : MStatus::kFailure);
    return a ? dvhost::scene::attributeObject(a->parent()) : MObject();
}

// Generates one flag setter. It has no owner check, so these flags can still be changed after the
// attribute has been added to a type. A flag that affects the data layout doesn't belong here: it
// needs the check in setArray.
#define DV_ATTRIBUTE_SETTER(method, field)                                 \
    MStatus MFnAttribute::method(bool state)                                \
    {                                                                       \
        DV_MAIN_THREAD_ONLY("MFnAttribute::" #method, MStatus::kFailure);  \
        Attribute* a = attributeOf(m_object);                               \
        if (!a) return MStatus::kFailure;                                   \
        a->field = state;                                                   \
        return MStatus::kSuccess;                                           \
    }

DV_ATTRIBUTE_SETTER(setReadable, readable)
DV_ATTRIBUTE_SETTER(setWritable, writable)
DV_ATTRIBUTE_SETTER(setStorable, storable)
DV_ATTRIBUTE_SETTER(setKeyable, keyable)
DV_ATTRIBUTE_SETTER(setHidden, hidden)
DV_ATTRIBUTE_SETTER(setConnectable, connectable)
DV_ATTRIBUTE_SETTER(setIndexMatters, indexMatters)
DV_ATTRIBUTE_SETTER(setUsesArrayDataBuilder, usesArrayDataBuilder)

#undef DV_ATTRIBUTE_SETTER

MStatus MFnAttribute::setArray(bool state)
{
    // Has to be called between creating the attribute and adding it; afterwards it returns
    // kFailure and leaves the flag as it was.
    DV_MAIN_THREAD_ONLY("MFnAttribute::setArray", MStatus::kFailure);
    Attribute* a = attributeOf(m_object);
    if (!a) return MStatus::kFailure;
    // Data blocks are laid out from the type's attributes: an added attribute keeps its shape.
    if (a->owner()) return MStatus::kFailure;
    a->array = state;
    return MStatus::kSuccess;
}
