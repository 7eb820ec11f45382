#pragma once
// Attributes added to one node (addAttr, and the addAttr lines of scene files):
// what they are made from, and the addAttr lines that make them again.
//
// Types (-at): double, float, long, short, byte, bool, enum (with -en
// "a:b:c", "a=2:b=5" giving values), double3 / float3 (a compound of three
// children named after it: posX, posY, posZ, and short names likewise); -dt string
// makes a string. -dv, -min and -max apply to numbers; -k makes it keyable. The
// children of a double3 may also be named with their own addAttr -p lines, the
// form scene files use: a child the compound has is accepted as it stands.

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
    std::string enumNames; // -en
};

// The attribute to add, checked against the node (names taken, unknown types).
// Null when the spec names a child the compound already has (nothing to add).
// Throws SceneError saying what is wrong.
AttributePtr makeDynamicAttribute(const Node& node, const DynamicAttrSpec& spec);

// The addAttr lines (without the node: a scene file's lines apply to the node
// made before them) that make the attribute again, children included.
std::string addAttrLines(const Attribute& attribute);

} // namespace dvhost::scene
