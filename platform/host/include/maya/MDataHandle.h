#pragma once
// A handle to one value in a node's data block, as compute sees it.
//
// asBool / asShort / asInt / asFloat / asDouble return a reference to the stored
// value when the attribute holds that type: read it for inputs, write it for
// outputs. Asked for another numeric type, they return a reference to a converted
// copy held by the handle (writes to it are not stored; use set). asDouble3 /
// asFloat3 return such a copy of a compound's three children, asVector and
// asFloatVector the same three as a vector. set stores,
// converting to the attribute's type. A null handle (a failed inputValue /
// outputValue) reads zeros and stores nothing.
//
// setClean marks the handle's value computed, so the host does not ask compute for it.

#include <memory>

#include <maya/MApiExport.h>
#include <maya/MFloatVector.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTime.h>
#include <maya/MVector.h>

class MMatrix;

namespace dvhost {
class Object;
struct HandleAccess;
namespace scene {
struct DataSlot;
class Attribute;
} // namespace scene
} // namespace dvhost

using float3 = float[3];
using double3 = double[3];

class DV_API MDataHandle {
public:
    MDataHandle() = default;

    bool isNull() const { return m_slot == nullptr; }
    bool isNumeric() const;
    MObject attribute() const;

    bool& asBool();
    short& asShort();
    int& asInt();
    int& asLong() { return asInt(); }
    float& asFloat();
    double& asDouble();
    double3& asDouble3();
    float3& asFloat3();
    MVector asVector();
    MFloatVector asFloatVector();
    MString asString() const;
    MMatrix asMatrix() const;
    // A time attribute's value (held in seconds), in the UI time unit.
    MTime asTime() const;

    void set(bool value);
    void set(short value);
    void set(int value);
    void set(float value);
    void set(double value);
    void set(const MString& value);
    void set(const char* value) { set(MString(value)); }
    void set(const MMatrix& value);
    void set(const MTime& value); // stored in seconds
    void set3Float(float x, float y, float z);
    void set3Double(double x, double y, double z);
    void set(double x, double y, double z) { set3Double(x, y, z); }
    void set(float x, float y, float z) { set3Float(x, y, z); }
    void set(const MVector& value) { set3Double(value.x, value.y, value.z); }
    void set(const MFloatVector& value) { set3Float(value.x, value.y, value.z); }

    // A child of a compound handle, by the child's attribute object; a null handle when none.
    MDataHandle child(const MObject& attribute);

    void setClean();

private:
    // Handles come from the host's data blocks (and a compound handle's child) only.
    friend struct dvhost::HandleAccess;
    MDataHandle(std::shared_ptr<dvhost::Object> node, const dvhost::scene::Attribute* attribute,
                dvhost::scene::DataSlot* slot);

    std::shared_ptr<dvhost::Object> m_node; // keeps the node's memory while the handle lives
    const dvhost::scene::Attribute* m_attribute = nullptr;
    dvhost::scene::DataSlot* m_slot = nullptr;
    union Scratch {
        bool b;
        short s;
        int i;
        float f;
        double d;
        double d3[3];
        float f3[3];
    } m_scratch{};
};
