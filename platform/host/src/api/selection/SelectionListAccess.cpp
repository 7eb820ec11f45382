#include "api/selection/SelectionListAccess.h"

#include <algorithm>


namespace dvhost {

bool SelectionListAccess::lists(const MSelectionList& list, const MObject& node)
{
    return list.holds(node);
}

std::optional<ItemPlace> SelectionListAccess::placeOfWhole(const MSelectionList& list, const MObject& node)
{
    const unsigned slot = list.find(node, MSelectionList::kWhole);
    if (slot == MSelectionList::kNoSlot) return std::nullopt;
    return ItemPlace{list.indexOf(slot), slot};
}

void SelectionListAccess::takeOutWhole(MSelectionList& list, const MObject& node)
{
    list.mergeItem({node, MObject()}, MSelectionList::kRemoveFromList);
}

void SelectionListAccess::takeOutAll(MSelectionList& list, const MObject& node)
{
    // Found again after each removal: closing the holes may have moved the rest.
    for (unsigned kind = 0; kind < MSelectionList::kKinds; ++kind)
        if (const unsigned slot = list.find(node, kind); slot != MSelectionList::kNoSlot) list.erase(slot);
}

void SelectionListAccess::putBackWhole(MSelectionList& list, const std::vector<MObject>& nodes,
                                       const std::vector<ItemPlace>& places)
{
    std::vector<MSelectionList::Item> items;
    for (const MObject& node : nodes) items.push_back({node, MObject()});
    putBack(list, items, places);
}

std::optional<SelectionListAccess::ComponentItem>
SelectionListAccess::componentItem(const MSelectionList& list, const MObject& node, const MObject& component)
{
    const unsigned slot = list.componentSlot(node, component);
    if (slot == MSelectionList::kNoSlot) return std::nullopt;
    return ComponentItem{{list.indexOf(slot), slot}, list.body().items[slot].component};
}

void SelectionListAccess::setComponent(MSelectionList& list, const MObject& node, const MObject& component)
{
    const unsigned slot = list.componentSlot(node, component);
    if (slot != MSelectionList::kNoSlot) list.own().items[slot].component = component;
}

void SelectionListAccess::takeOutComponent(MSelectionList& list, const MObject& node, const MObject& component)
{
    const unsigned slot = list.componentSlot(node, component);
    if (slot != MSelectionList::kNoSlot) list.erase(slot);
}

void SelectionListAccess::putBackComponent(MSelectionList& list, const MObject& node, const MObject& component,
                                           const ItemPlace& place)
{
    if (list.componentSlot(node, component) != MSelectionList::kNoSlot) {
        list.mergeItem({node, component}, MSelectionList::kMergeNormal); // one came meanwhile: they go together
        return;
    }
    putBack(list, {{node, component}}, {place});
}

void SelectionListAccess::putBack(MSelectionList& list, const std::vector<MSelectionList::Item>& items,
                                  const std::vector<ItemPlace>& places)
{
    // In ascending order, so each goes back among those before it as they were.
    for (size_t i = 0; i < items.size(); ++i) {
        const MSelectionList::Item& item = items[i];
        if (item.component.isNull() && list.hasItem(item.node)) continue;
        const unsigned at = places[i].index;
        const unsigned slot = places[i].slot;
        MSelectionList::Body& body = list.own();
        if (slot < body.items.size() && body.items[slot].node.isNull() && list.indexOf(slot) == at) {
            body.items[slot] = item;
            body.holes.erase(std::lower_bound(body.holes.begin(), body.holes.end(), slot));
            MSelectionList::enter(body, slot);
        } else {
            list.insertAt(at, item); // its hole is gone: the nearest one, or the end, moves
        }
    }
}

} // namespace dvhost
