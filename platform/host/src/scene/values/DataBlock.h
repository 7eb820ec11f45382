#pragma once
// A node's values: one slot tree per top-level attribute. A leaf slot holds a
// DataValue and a dirty flag; a compound slot holds its children's slots (its
// dirtiness is theirs: dirty when any child is); an array slot holds its
// elements by logical index, created when first written.
//
// A top-level attribute's slot tree is made when it is first reached for a write
// or a dirty flag: until then it holds its defaults, and takes no storage (most
// attributes of most nodes never leave their defaults). Slots never move once
// made: value handles keep pointers to them.
//
// A computed output (NodeType::isComputed) holds nothing until its node computes
// it: its leaves are made dirty, and one not yet made reads as dirty, so that the
// first read computes. Every other slot starts clean.
//
// Internal attributes have slots too, but their values come from the node
// (Node::getInternal / setInternal); the slot keeps only their dirty flags.

#include <list>
#include <map>
#include <memory>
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

    // The slot holding the plug's value (a leaf, compound or array slot), made with
    // the attribute's defaults if it was not yet. Missing array elements are created
    // the same way when `create` is true; otherwise null is returned for them.
    DataSlot* slot(const PlugRef& plug, bool create);
    // Only a slot that exists: null for one not yet made (it holds the defaults).
    const DataSlot* slot(const PlugRef& plug) const;
    // The slot of an attribute outside arrays, found without a plug (edits of
    // known attributes look theirs up on every call); null for one in an array or
    // not yet made (callers then take the path through plugs, which makes it).
    DataSlot* slot(const Attribute& attribute)
    {
        const auto root = static_cast<size_t>(attribute.rootIndex());
        if (!attribute.parent() && !attribute.array && root < m_rootAttributes->size() &&
            (*m_rootAttributes)[root] == &attribute)
            return root < m_roots.size() ? m_roots[root].get() : nullptr;
        return nestedSlot(attribute);
    }

    // A fresh slot tree of the attribute, holding its defaults (arrays empty).
    static DataSlot makeSlot(const Attribute& attribute);
    // A fresh slot of one value of the attribute (for an array: one element).
    static DataSlot makeValueSlot(const Attribute& attribute);

    // The slot of an attribute a node alone has (Node::addDynamicAttribute).
    void addDynamic(const Attribute& attribute);
    void removeDynamic(const Attribute& attribute);

    // The slot of a top-level attribute of the type by its root index, null when
    // not yet made (NodeType::affectedTopLevelLeaves gives attributes to ask for).
    DataSlot* rootSlot(int rootIndex)
    {
        const auto index = static_cast<size_t>(rootIndex);
        return index < m_roots.size() ? m_roots[index].get() : nullptr;
    }

private:
    // Marks the computed leaves of a slot just made for `attribute` dirty.
    void markUncomputed(DataSlot& slot, const Attribute& attribute) const;
    // slot(Attribute) for a child, or an attribute the type does not list.
    DataSlot* nestedSlot(const Attribute& attribute);
    // `make`: make the top-level slot when missing; `create`: the same for array elements.
    DataSlot* resolve(const Attribute& attribute, const std::vector<unsigned>& indices, bool make, bool create,
                      size_t& used, bool& wholeArray);

    // The type's top-level attributes (a closed type's list does not change) and
    // their slots, by root index; empty until the first slot is made, null where none is.
    const NodeType* m_type;
    const std::vector<const Attribute*>* m_rootAttributes;
    std::vector<std::unique_ptr<DataSlot>> m_roots;
    std::list<std::pair<const Attribute*, DataSlot>> m_dynamic; // a list: handles keep pointing at their slots
};

} // namespace dvhost::scene
