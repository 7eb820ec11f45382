#pragma once
// The host's side of a plug: a node, one of its attributes and the logical
// indices of the array attributes on the path from the top attribute down.
//
// `indices` has one entry per array attribute on that path (Attribute::arrayDepth),
// top first. A plug on an array attribute itself (not one of its elements) has one
// entry fewer: "pts" is {pts, []}, "pts[3]" is {pts, [3]}, "pts[3].px" is {px, [3]}.

#include <memory>
#include <string>
#include <vector>

namespace dvhost::scene {

class Node;
class Attribute;

struct PlugRef {
    std::shared_ptr<Node> node;
    const Attribute* attribute = nullptr;
    std::vector<unsigned> indices;

    bool isNull() const { return !node || !attribute; }
    // The plug of an array attribute itself, not one of its elements.
    bool isWholeArray() const;
    // Every index given: the plug holds one value tree (a leaf, a compound or an element).
    bool isElementOrSingle() const { return !isWholeArray(); }

    PlugRef parent() const;                     // null when the attribute is top-level
    PlugRef child(unsigned childIndex) const;   // of a compound (or a compound element)
    PlugRef element(unsigned logicalIndex) const; // of a whole-array plug
    // The leaf plugs at or below this one (whole arrays: not expanded).
    std::vector<PlugRef> leaves() const;
    // True when this plug is `other` or lies below it (a child or element of it).
    bool isWithin(const PlugRef& other) const;

    // "pts[3].px" with short names, or long names ("points[3].pointX"). A child of
    // a compound outside arrays is named alone ("tx"), as names are unique on a node.
    std::string attributePath(bool longNames = false) const;
    // "node.pts[3].px"; long names by default, as MPlug::name shows.
    std::string name(bool longNames = true) const;

    bool operator==(const PlugRef& other) const;
    bool operator!=(const PlugRef& other) const { return !(*this == other); }
};

} // namespace dvhost::scene
