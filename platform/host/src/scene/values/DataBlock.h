#pragma once
// A node's values: one slot tree per top-level attribute. A leaf slot holds a
// DataValue and a dirty flag; a compound slot holds its children's slots (its
// dirtiness is theirs: dirty when any child is); an array slot holds its
// elements by logical index, created when first written.
//
// Internal attributes have slots too, but their values come from the node
// (Node::getInternal / setInternal); the slot keeps only their dirty flags.

#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "scene/values/Attribute.h"
#include "scene/values/Data.h"

namespace dvhost::scene {

struct PlugRef;
class NodeType;

struct DataSlot {
    DataValue value;                     // leaves
    bool dirty = false;                  // leaves
    std::vector<DataSlot> children;      // compounds and compound elements, in child order
    std::map<unsigned, DataSlot> elements; // arrays: elements by logical index

    // Dirty when this leaf is, or any leaf below it.
    bool anyDirty() const;
    void setDirty(bool dirty);           // this slot and every leaf below it
    // Marks this slot and every leaf below it dirty; answers whether any was clean.
    bool markDirty();
};

class DataBlock {
public:
    explicit DataBlock(const NodeType& type);

    // The slot holding the plug's value (a leaf, compound or array slot). Missing
    // array elements are created with the attribute's defaults when `create` is
    // true; otherwise null is returned for them.
    DataSlot* slot(const PlugRef& plug, bool create);
    const DataSlot* slot(const PlugRef& plug) const;
    // The slot of an attribute outside arrays, found without a plug (edits of
    // known attributes look theirs up on every call); null for one in an array.
    DataSlot* slot(const Attribute& attribute);

    // A fresh slot tree of the attribute, holding its defaults (arrays empty).
    static DataSlot makeSlot(const Attribute& attribute);
    // A fresh slot of one value of the attribute (for an array: one element).
    static DataSlot makeValueSlot(const Attribute& attribute);

    // The slot of an attribute a node alone has (Node::addDynamicAttribute).
    void addDynamic(const Attribute& attribute);
    void removeDynamic(const Attribute& attribute);

private:
    DataSlot* resolve(const Attribute& attribute, const std::vector<unsigned>& indices, bool create, size_t& used,
                      bool& wholeArray);

    // The type's top-level attributes (a closed type's list does not change) and their slots.
    const std::vector<const Attribute*>* m_rootAttributes;
    std::vector<DataSlot> m_roots;
    std::list<std::pair<const Attribute*, DataSlot>> m_dynamic; // a list: handles keep pointing at their slots
};

} // namespace dvhost::scene
