/*
 * Finds, makes and flags the value slots of one node. Plug lookups and nestedSlot share resolve,
 * which walks down from the top attribute and takes one index for each array it enters; its make
 * and create flags decide whether a missing top slot or element is built or answered with null.
 * New slots start from the attribute's defaults, and markUncomputed then dirties the leaves a
 * computation has to fill. Attributes outside the type's list have their slots in a separate list,
 * matched by address.
 */
#include "scene/values/DataBlock.h"

#include <algorithm>

#include "scene/nodes/NodeType.h"
#include "scene/graph/PlugRef.h"

namespace dvhost::scene {

bool DataSlot::anyDirty() const
{
    if (dirty) return true;
    for (const auto& child : children)
        if (child.anyDirty()) return true;
    for (const auto& [index, element] : elements)
        if (element.anyDirty()) return true;
    return false;
}

void DataSlot::setDirty(bool state)
{
    dirty = state;
    for (auto& child : children) child.setDirty(state);
    for (auto& [index, element] : elements) element.setDirty(state);
}

bool DataSlot::markDirty()
{
    bool changed = !dirty;
    dirty = true;
    // The recursive call stands left of the ||, so it runs even when changed is already true;
    // swapped, later children would stay clean.
    for (auto& child : children) changed = child.markDirty() || changed;
    for (auto& [index, element] : elements) changed = element.markDirty() || changed;
    return changed;
}

DataSlot DataBlock::makeValueSlot(const Attribute& attribute)
{
    DataSlot slot;
    if (attribute.isLeaf()) {
        slot.value = attribute.defaultValue();
        return slot;
    }
    // Children go through makeSlot, so an array child starts without elements even inside a new
    // element of its parent.
    for (const auto& child : attribute.children()) slot.children.push_back(DataBlock::makeSlot(*child));
    return slot;
}

DataSlot DataBlock::makeSlot(const Attribute& attribute)
{
    if (attribute.array) return DataSlot{}; // elements are made when written
    return makeValueSlot(attribute);
}

DataBlock::DataBlock(const NodeType& type) : m_type(&type), m_rootAttributes(&type.roots()) {}

void DataBlock::markUncomputed(DataSlot& slot, const Attribute& attribute) const
{
    if (!m_type->isComputed(attribute)) return;
    if (attribute.isLeaf()) {
        slot.dirty = true;
        return;
    }
    // Array children have no elements yet: theirs are marked when made.
    for (size_t i = 0; i < slot.children.size() && i < attribute.children().size(); ++i)
        if (!attribute.children()[i]->array) markUncomputed(slot.children[i], *attribute.children()[i]);
}

// The slot of `attribute` along the plug's indices, walking down from the top
// attribute without building its lineage (this runs on every read and edit).
// `used` counts the indices taken by the attributes above and at this one.
DataSlot* DataBlock::resolve(const Attribute& attribute, const std::vector<unsigned>& indices, bool make, bool create,
                             size_t& used, bool& wholeArray)
{
    // For a[2].b[5] the indices are {2, 5}: the recursion settles a first and takes 2, then b
    // takes 5, with used shared between the levels.
    DataSlot* current = nullptr;
    if (const Attribute* parent = attribute.parent()) {
        current = resolve(*parent, indices, make, create, used, wholeArray);
        if (!current || wholeArray) return nullptr; // an index is missing above this attribute
        const auto child = static_cast<size_t>(attribute.childIndex());
        if (attribute.childIndex() < 0 || child >= current->children.size()) return nullptr;
        current = &current->children[child];
    } else {
        const auto index = static_cast<size_t>(attribute.rootIndex());
        // The address test matters because an attribute outside the type's list could carry an
        // index that is in range here.
        if (attribute.rootIndex() >= 0 && index < m_rootAttributes->size() && (*m_rootAttributes)[index] == &attribute) {
            if (index >= m_roots.size() || !m_roots[index]) {
                if (!make) return nullptr;
                // The table gets its full size at once, and each slot is allocated on its own, so
                // pointers to slots already made stay good.
                if (m_roots.empty()) m_roots.resize(m_rootAttributes->size());
                m_roots[index] = std::make_unique<DataSlot>(makeSlot(attribute));
                if (!attribute.array) markUncomputed(*m_roots[index], attribute);
            }
            current = m_roots[index].get();
        } else {
            auto own = std::find_if(m_dynamic.begin(), m_dynamic.end(), [&](const auto& d) { return d.first == &attribute; });
            if (own == m_dynamic.end()) return nullptr;
            current = &own->second;
        }
    }
    if (!attribute.array) return current;
    // With no index left, the plug means the array itself, and its slot is the answer. The flag
    // makes any child below give up, since it cannot tell which element is meant.
    if (used >= indices.size()) {
        wholeArray = true;
        return current;
    }
    const unsigned logical = indices[used++];
    auto element = current->elements.find(logical);
    if (element == current->elements.end()) {
        if (!create) return nullptr;
        element = current->elements.emplace(logical, makeValueSlot(attribute)).first;
        markUncomputed(element->second, attribute);
    }
    return &element->second;
}

DataSlot* DataBlock::slot(const PlugRef& plug, bool create)
{
    if (!plug.attribute) return nullptr;
    size_t used = 0;
    bool wholeArray = false;
    // The top slot is made even when create is false; that flag governs array elements alone.
    return resolve(*plug.attribute, plug.indices, true, create, used, wholeArray);
}

DataSlot* DataBlock::nestedSlot(const Attribute& attribute)
{
    // With no array in the lineage the walk needs no indices, so one shared empty list serves all
    // calls.
    if (attribute.arrayDepth() != 0) return nullptr;
    size_t used = 0;
    bool wholeArray = false;
    static const std::vector<unsigned> none;
    return resolve(attribute, none, false, false, used, wholeArray);
}

const DataSlot* DataBlock::slot(const PlugRef& plug) const
{
    if (!plug.attribute) return nullptr;
    size_t used = 0;
    bool wholeArray = false;
    // Makes nothing: the cast only shares the walk.
    return const_cast<DataBlock*>(this)->resolve(*plug.attribute, plug.indices, false, false, used, wholeArray);
}

void DataBlock::addDynamic(const Attribute& attribute) { m_dynamic.emplace_back(&attribute, makeSlot(attribute)); }

void DataBlock::removeDynamic(const Attribute& attribute)
{
    // Destroys the slot as well, so pointers to it must not be used afterwards.
    std::erase_if(m_dynamic, [&](const auto& d) { return d.first == &attribute; });
}

} // namespace dvhost::scene
