#pragma once
// Attributes added to one node (addAttr, and the addAttr lines of scene files):
// what they are made from, and the addAttr lines that make them again.
//
// Types: -at double, float, long, short, byte, bool, enum (with -en "a:b:c",
// "a=2:b=5" giving values), doubleAngle / floatAngle (radians, shown in degrees),
// doubleLinear / floatLinear (distances), time; double2 / double3, float2 /
// float3, long2 / long3, short2 / short3 (a compound of two or three children
// named after it: posX, posY[, posZ], short names likewise), matrix. -dt string,
// matrix, and the same compounds (this host keeps a typed triple as a compound
// with children). -m makes any of them a multi (an array by logical index; -im
// false: the indices do not matter). -dv, -min and -max apply to numbers; -k
// makes it keyable.
//
// A compound's children may also be given by their own addAttr -p lines, the form
// scene files and scripts use: a line names the child it describes, one already so
// named, or else the first child still carrying the name the compound gave it,
// which takes the line's names and unit (-at doubleAngle makes an angle of it).
//
// -at compound -nc N makes a compound of any N numbers, each of its own type, unit
// and range: the N addAttr -p lines after it make its children (the form files use
// for compounds whose children differ, or are named, ranged or keyed otherwise than
// a double3... line makes them), and the compound joins the node with the last of
// them (CompoundInMaking).

#include <optional>
#include <string>
#include <vector>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

struct DynamicAttrSpec {
    std::string longName;
    std::string shortName; // "" : the long name
    std::string attributeType; // -at
    std::string dataType;      // -dt
    std::string parent;        // -p: a compound made by addAttr on the node
    std::optional<double> defaultValue, minimum, maximum;
    bool keyable = false;
    bool multi = false;      // -m
    bool indexMatters = true; // -im
    std::string enumNames; // -en
    std::optional<double> childCount; // -nc, with -at compound
};

// The attribute to add (a spec without -p), checked against the node (names
// taken, unknown types). Throws SceneError saying what is wrong.
AttributePtr makeDynamicAttribute(const Node& node, const DynamicAttrSpec& spec);

// What a -p line makes of the compound's child it names: the child, and the look
// (names and unit) it is to have. Throws SceneError when the parent is no compound
// added to the node or none of its children is left for the line.
struct ChildLine {
    const Attribute* child = nullptr;
    Attribute::Look look;
};
ChildLine childLine(const Node& node, const DynamicAttrSpec& spec);

// A compound given by -at compound -nc N, waiting for its N children.
class CompoundInMaking {
public:
    // Checks the compound's line against the node (names, -nc a whole number >= 1).
    CompoundInMaking(const Node& node, const DynamicAttrSpec& spec);
    // Whether the line gives one of this compound's children (its -p names it).
    bool isChildLine(const DynamicAttrSpec& spec) const;
    // Makes the child the line describes (a number, its names free on the node and
    // among its siblings); the compound, whole, once the last child is given, else null.
    AttributePtr addChild(const Node& node, const DynamicAttrSpec& spec);
    // The compound with the children given so far (files cut short); null if none was.
    AttributePtr incomplete();
    const std::string& longName() const { return m_spec.longName; }
    size_t childrenGiven() const { return m_children.size(); }
    size_t childCount() const { return m_count; }

private:
    AttributePtr made();

    DynamicAttrSpec m_spec;
    size_t m_count;
    std::vector<AttributePtr> m_children;
};

// The addAttr lines (without the node: a scene file's lines apply to the node
// made before them) that make the attribute again, children included.
std::string addAttrLines(const Attribute& attribute);

} // namespace dvhost::scene
