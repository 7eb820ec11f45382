#pragma once
// An attribute: the description of one value every node of a type carries. The
// API's attribute MObjects are handles to these. An attribute is created by a
// function set (MFnNumericAttribute...) or by a built-in type's set-up, then added
// to exactly one node type.
//
// Kinds: Numeric (one number), Compound (a numeric compound: its value is its
// children's values, it holds none itself), String, Matrix. Any kind may be an
// array: its plug has elements by logical index ("pts[3]"), each element holding
// one value of the kind (a compound element holds its children).
//
// Flags default as in the host API: readable, writable, storable, connectable on;
// keyable, hidden, array, internal, angle off. `internal` attributes keep their values
// in the node itself (a shape's points) and are read and written through
// Node::getInternal / setInternal instead of the data block.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <maya/MFnNumericData.h>

#include "core/Object.h"
#include "scene/values/Data.h"

namespace dvhost::scene {

class NodeType;

enum class AttrKind { Numeric, Compound, String, Matrix };

class Attribute : public Object, public std::enable_shared_from_this<Attribute> {
public:
    Attribute(std::string longName, std::string shortName, AttrKind kind);
    // Children outlive a compound nobody holds any more as top-level attributes.
    ~Attribute() override;
    Attribute(const Attribute&) = delete;
    Attribute& operator=(const Attribute&) = delete;

    // Factories for the common shapes of attribute.
    static std::shared_ptr<Attribute> numeric(std::string longName, std::string shortName,
                                              MFnNumericData::Type type, double defaultValue = 0.0);
    // A numeric compound of the given children (numeric leaves of one type).
    static std::shared_ptr<Attribute> compound(std::string longName, std::string shortName,
                                               std::vector<std::shared_ptr<Attribute>> children);
    static std::shared_ptr<Attribute> string(std::string longName, std::string shortName,
                                             std::string defaultValue = "");
    static std::shared_ptr<Attribute> matrix(std::string longName, std::string shortName);
    // A new attribute like this one, its children copied too, on no node or type:
    // what the copy of a node (duplicate) gets for each attribute added to the original.
    std::shared_ptr<Attribute> copy() const;

    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;
    const char* apiTypeName() const override;

    const std::string& longName() const { return m_longName; }
    const std::string& shortName() const { return m_shortName; }
    AttrKind kind() const { return m_kind; }
    bool isLeaf() const { return m_kind != AttrKind::Compound; }
    // For numeric leaves their type; for compounds k3Float / k3Double... from the children.
    MFnNumericData::Type numericType() const { return m_numericType; }
    void setNumericType(MFnNumericData::Type type) { m_numericType = type; }

    // The default value, of the leaf's stored kind (monostate for compounds).
    const DataValue& defaultValue() const { return m_default; }
    // Converts to the leaf's stored kind; false (and nothing changes) when the kinds do not mix.
    bool setDefault(const DataValue& value);

    std::optional<double> minimum, maximum;

    bool readable = true;
    bool writable = true;
    bool storable = true;
    bool keyable = false;
    bool hidden = false;
    bool connectable = true;
    bool array = false;
    // Array flags a plug-in sets and reads back (MFnAttribute::setIndexMatters,
    // setUsesArrayDataBuilder); elements are kept by logical index either way.
    bool indexMatters = true;
    bool usesArrayDataBuilder = false;
    bool internal = false;
    // An angle: held in radians, shown in degrees by MEL (getAttr, setAttr) and
    // scene files. Set on a compound, it holds for its children.
    bool angle = false;
    bool isAngle() const { return angle || (m_parent && m_parent->angle); }
    // An output that follows the node's place in the world (a transform's world and
    // parent matrices): when it is dirtied because the node moved, the same outputs of
    // the DAG nodes below are dirty too (Node::dirtied decides when they must be told).
    bool worldSpace = false;
    // A distance: held in centimetres; a scene file in other linear units is
    // converted on reading. Set on a compound, it holds for its children.
    bool distance = false;
    bool isDistance() const { return distance || (m_parent && m_parent->distance); }
    // A time (MFnUnitAttribute::kTime): held in seconds, shown by MEL and scene
    // files in the UI time unit (ShownUnits.h).
    bool time = false;
    // Takes any numeric shape (a unit conversion's input and output): a connection
    // links it with one number or a compound of numbers, whose values it takes or
    // gives whole. A numeric leaf whose values the node keeps as a list
    // (Node::numbers / setNumbers).
    bool anyNumericShape = false;
    // An enum (MFnEnumAttribute): a short whose values may have field names.
    struct EnumField {
        std::string name;
        short value;
    };
    bool isEnum = false;
    std::vector<EnumField> enumFields;

    const std::vector<std::shared_ptr<Attribute>>& children() const { return m_children; }
    Attribute* parent() const { return m_parent; }
    int childIndex() const { return m_childIndex; }
    // Number of array attributes on the path from the top attribute down to this one, inclusive.
    int arrayDepth() const;
    // This attribute and its ancestors, top first.
    std::vector<const Attribute*> lineage() const;
    // Leaves at or below this attribute, in child order.
    void collectLeaves(std::vector<const Attribute*>& out) const;

    // Its index among the top-level attributes of the types that have it (a node's
    // data block keeps its slots in that order); -1 for children and until laid out.
    int rootIndex() const { return m_rootIndex; }

    // The type the attribute was added to; null until added.
    const NodeType* owner() const { return m_owner; }

    // Its names and unit, as one: what renaming an attribute added to one node
    // changes (a node type indexes its own attributes by name, so never theirs).
    struct Look {
        std::string longName, shortName;
        bool angle = false, distance = false, time = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const { return {m_longName, m_shortName, angle, distance, time}; }
    void setLook(const Look& look)
    {
        m_longName = look.longName;
        m_shortName = look.shortName;
        angle = look.angle;
        distance = look.distance;
        time = look.time;
    }
    // Added to a node (Node::addDynamicAttribute) and not yet taken off it: one node at a time.
    bool onNode = false;

    // Names are compared exactly; both long and short names match.
    bool isNamed(std::string_view name) const { return name == m_longName || name == m_shortName; }

private:
    friend class NodeType;
    friend class TypeRegistry;
    std::string m_longName;
    std::string m_shortName;
    AttrKind m_kind;
    MFnNumericData::Type m_numericType = MFnNumericData::kInvalid;
    DataValue m_default;
    std::vector<std::shared_ptr<Attribute>> m_children;
    Attribute* m_parent = nullptr;
    int m_childIndex = -1;
    int m_rootIndex = -1;
    const NodeType* m_owner = nullptr;
};

using AttributePtr = std::shared_ptr<Attribute>;

// The stored kind of a numeric type: what DataValue alternative a leaf of it holds.
DataValue zeroOf(MFnNumericData::Type type);

} // namespace dvhost::scene
