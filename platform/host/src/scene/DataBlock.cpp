/*
 * Keeps attribute values in a tree of slots shaped like the attributes: a leaf holds a value, a
 * compound its children in order, an array its elements by logical index. The constructor builds
 * the roots with their defaults, and slot() walks down from a root to the plug asked for, adding
 * array elements on request.
 */
#include "scene/DataBlock.h"

#include "scene/PlugRef.h"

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

namespace {

// The slot of one value of the attribute (an element's value for arrays).
DataSlot makeValueSlot(const Attribute& attribute)
{
    DataSlot slot;
    if (attribute.isLeaf()) {
        slot.value = attribute.defaultValue();
        return slot;
    }
    // Back through makeSlot, so a child that is itself an array starts empty.
    for (const auto& child : attribute.children()) slot.children.push_back(DataBlock::makeSlot(*child));
    return slot;
}

} // namespace

DataSlot DataBlock::makeSlot(const Attribute& attribute)
{
    if (attribute.array) return DataSlot{}; // elements are made when written
    return makeValueSlot(attribute);
}

DataBlock::DataBlock(const std::vector<Attribute*>& attributes)
{
    // Child attributes get their slots inside their parent's, so only the top of a lineage is
    // looked up here.
    for (const Attribute* attribute : attributes)
        if (!attribute->parent()) m_roots.emplace(attribute, makeSlot(*attribute));
}

DataSlot* DataBlock::slot(const PlugRef& plug, bool create)
{
    if (!plug.attribute) return nullptr;
    auto lineage = plug.attribute->lineage();
    auto root = m_roots.find(lineage.front());
    if (root == m_roots.end()) return nullptr;
    DataSlot* current = &root->second;
    size_t index = 0;
    for (size_t level = 0; level < lineage.size(); ++level) {
        const Attribute* a = lineage[level];
        if (level > 0) {
            if (a->childIndex() < 0 || static_cast<size_t>(a->childIndex()) >= current->children.size()) return nullptr;
            current = &current->children[static_cast<size_t>(a->childIndex())];
        }
        if (a->array) {
            // Indices are used up from the outermost array inwards. When they run out, only the
            // last attribute may go without: for a[2].b with both arrays, one index gives the
            // whole of b, none gives null.
            if (index >= plug.indices.size()) return level + 1 == lineage.size() ? current : nullptr;
            unsigned logical = plug.indices[index++];
            auto element = current->elements.find(logical);
            if (element == current->elements.end()) {
                if (!create) return nullptr;
                element = current->elements.emplace(logical, makeValueSlot(*a)).first;
            }
            current = &element->second;
        }
    }
    return current;
}

const DataSlot* DataBlock::slot(const PlugRef& plug) const
{
    // With create false nothing is inserted, so the cast changes nothing.
    return const_cast<DataBlock*>(this)->slot(plug, false);
}

} // namespace dvhost::scene
