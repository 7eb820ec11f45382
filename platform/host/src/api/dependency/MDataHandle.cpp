/*
 * Reads and writes a single data slot, converting between the stored type and the type asked for.
 * The slot is a plain pointer into the node's data, and the handle's shared pointer to the node
 * does not stop that slot from being replaced. Scalar getters return a reference to the stored
 * value when the types match, and otherwise to a scratch copy inside the handle. Setters convert
 * the other way and keep the slot's type.
 */
#include <maya/MDataHandle.h>
#include <maya/MMatrix.h>

#include "scene/values/DataBlock.h"
#include "api/Bridge.h"

using namespace dvhost::scene;

MDataHandle::MDataHandle(std::shared_ptr<dvhost::Object> node, const Attribute* attribute, DataSlot* slot)
    : m_node(std::move(node)), m_attribute(attribute), m_slot(slot)
{
}

// Any kind other than string and matrix counts as numeric here, and a null handle does not.
bool MDataHandle::isNumeric() const { return m_slot && m_attribute && m_attribute->kind() != AttrKind::String && m_attribute->kind() != AttrKind::Matrix; }

MObject MDataHandle::attribute() const { return attributeObject(m_attribute); }

namespace {

// The stored value when it is of type T; otherwise the scratch, filled with the converted value.
template <class T>
T& reference(DataSlot* slot, T& scratch)
{
    // A write through the returned reference reaches the slot only if the stored type is exactly
    // T; otherwise it changes just the scratch.
    if (slot)
        if (T* stored = std::get_if<T>(&slot->value)) return *stored;
    DataValue converted;
    // T{} tells convertLike which type to produce. Without a slot, or if the conversion fails, the
    // result is zero or false.
    scratch = slot && convertLike(DataValue(T{}), slot->value, converted) ? std::get<T>(converted) : T{};
    return scratch;
}

} // namespace

bool& MDataHandle::asBool() { return reference(m_slot, m_scratch.b); }
short& MDataHandle::asShort() { return reference(m_slot, m_scratch.s); }
int& MDataHandle::asInt() { return reference(m_slot, m_scratch.i); }
float& MDataHandle::asFloat() { return reference(m_slot, m_scratch.f); }
double& MDataHandle::asDouble() { return reference(m_slot, m_scratch.d); }

double3& MDataHandle::asDouble3()
{
    // Copies the children into the scratch, so writing to the result does not change the slot. A
    // missing child reads as 0: children 4 and 5 give (4, 5, 0).
    for (size_t i = 0; i < 3; ++i)
        m_scratch.d3[i] = m_slot && i < m_slot->children.size() ? toDouble(m_slot->children[i].value) : 0.0;
    return m_scratch.d3;
}

float3& MDataHandle::asFloat3()
{
    for (size_t i = 0; i < 3; ++i)
        m_scratch.f3[i] = m_slot && i < m_slot->children.size() ? static_cast<float>(toDouble(m_slot->children[i].value)) : 0.0f;
    return m_scratch.f3;
}

MVector MDataHandle::asVector()
{
    // Goes through the scratch, so it overwrites an array returned earlier by asDouble3 on this
    // handle.
    const double3& xyz = asDouble3();
    return MVector(xyz[0], xyz[1], xyz[2]);
}

MFloatVector MDataHandle::asFloatVector()
{
    const float3& xyz = asFloat3();
    return MFloatVector(xyz[0], xyz[1], xyz[2]);
}

MString MDataHandle::asString() const
{
    // No conversion is tried: a slot holding a number gives an empty string.
    if (m_slot)
        if (auto* text = std::get_if<std::string>(&m_slot->value)) return MString(*text);
    return MString();
}

MMatrix MDataHandle::asMatrix() const
{
    // Anything but a stored matrix gives the default MMatrix, which is the identity.
    if (m_slot)
        if (auto* matrix = std::get_if<Matrix4>(&m_slot->value)) return matrixOf(*matrix);
    return MMatrix();
}

MTime MDataHandle::asTime() const
{
    // Times are stored as plain seconds, matching set(const MTime&); a null handle reads as 0
    // seconds.
    MTime time(m_slot ? toDouble(m_slot->value) : 0.0, MTime::kSeconds);
    time.setUnit(MTime::uiUnit());
    return time;
}

namespace {

void store(DataSlot* slot, const DataValue& value)
{
    // A slot with children is left alone; write its parts through child, set3Float or set3Double.
    if (!slot || !slot->children.empty()) return;
    DataValue converted;
    // The slot's present value decides the target type, so a set never changes the stored type. If
    // the conversion fails, the old value stays and nothing is reported.
    if (convertLike(slot->value, value, converted)) slot->value = std::move(converted);
}

} // namespace

void MDataHandle::set(bool value) { store(m_slot, value); }
void MDataHandle::set(short value) { store(m_slot, value); }
void MDataHandle::set(int value) { store(m_slot, value); }
void MDataHandle::set(float value) { store(m_slot, value); }
void MDataHandle::set(double value) { store(m_slot, value); }
void MDataHandle::set(const MString& value) { store(m_slot, value.str()); }
void MDataHandle::set(const MMatrix& value) { store(m_slot, matrixData(value)); }
void MDataHandle::set(const MTime& value) { store(m_slot, value.as(MTime::kSeconds)); }

void MDataHandle::set3Float(float x, float y, float z)
{
    // Writes all three children or none; a slot with any other number of children is ignored.
    if (!m_slot || m_slot->children.size() != 3) return;
    const float values[] = {x, y, z};
    for (size_t i = 0; i < 3; ++i) store(&m_slot->children[i], values[i]);
}

void MDataHandle::set3Double(double x, double y, double z)
{
    if (!m_slot || m_slot->children.size() != 3) return;
    const double values[] = {x, y, z};
    for (size_t i = 0; i < 3; ++i) store(&m_slot->children[i], values[i]);
}

MDataHandle MDataHandle::child(const MObject& attribute)
{
    Attribute* a = attributeOf(attribute);
    // Accepts only a direct, non-array child of this handle's attribute; a grandchild needs one
    // call for each level.
    if (!m_slot || !a || a->parent() != m_attribute || a->array) return MDataHandle();
    size_t index = static_cast<size_t>(a->childIndex());
    if (index >= m_slot->children.size()) return MDataHandle();
    // Points into the parent's children, so values set through the child handle change the
    // parent's data directly.
    return MDataHandle(m_node, a, &m_slot->children[index]);
}

void MDataHandle::setClean()
{
    // The setters above do not touch the dirty flag, so call this after the value has been
    // written.
    if (m_slot) m_slot->setDirty(false);
}
