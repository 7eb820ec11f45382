/*
 * Gives host code item-level access to a selection list, so that items can be taken out and later
 * put back where they were. Positions leave here as plain indexes (ItemPlace), because a run and
 * slot do not survive edits. A caller asks for an item's place first, then takes the item out, and
 * later hands both to one of the putBack calls. Edits go through the list's own functions, which
 * keep its index in step.
 */
#include "api/selection/SelectionListAccess.h"

#include "api/selection/SelectionBody.h"

namespace dvhost {

bool SelectionListAccess::lists(const MSelectionList& list, const MObject& node)
{
    return list.holds(node);
}

// A node with several items is tested once for each until one passes. The test must not edit the
// list, as the loop walks its runs directly.
bool SelectionListAccess::anyNode(const MSelectionList& list, const std::function<bool(const MObject&)>& test)
{
    for (const auto& run : list.body().runs)
        for (const MSelectionList::Item& item : run->items)
            if (test(item.node)) return true;
    return false;
}

std::optional<ItemPlace> SelectionListAccess::placeOfWhole(const MSelectionList& list, const MObject& node)
{
    const MSelectionList::Place place = list.find(node, MSelectionList::kWhole);
    if (!place.found()) return std::nullopt;
    return ItemPlace{list.indexOf(place)};
}

void SelectionListAccess::takeOutWhole(MSelectionList& list, const MObject& node)
{
    // Component items of the node stay, and nothing happens if the node is not listed whole.
    list.mergeItem({node, MObject()}, MSelectionList::kRemoveFromList);
}

void SelectionListAccess::takeOutAll(MSelectionList& list, const MObject& node)
{
    // Found again after each removal: packing the runs afresh may have moved the rest.
    for (unsigned kind = 0; kind < MSelectionList::kKinds; ++kind)
        if (const MSelectionList::Place place = list.find(node, kind); place.found()) list.erase(place);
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
    const MSelectionList::Place place = list.componentPlace(node, component);
    if (!place.found()) return std::nullopt;
    return ComponentItem{{list.indexOf(place)}, list.itemAt(place).component};
}

void SelectionListAccess::setComponent(MSelectionList& list, const MObject& node, const MObject& component)
{
    const MSelectionList::Place place = list.componentPlace(node, component);
    // Replaces the component without combining the two. The item was found by this component's
    // kind, so its index key still holds.
    if (place.found()) MSelectionList::ownRun(list.own(), place.run).items[place.at].component = component;
}

void SelectionListAccess::takeOutComponent(MSelectionList& list, const MObject& node, const MObject& component)
{
    const MSelectionList::Place place = list.componentPlace(node, component);
    // Takes out the entire item of that kind, whichever elements the given component names.
    if (place.found()) list.erase(place);
}

void SelectionListAccess::putBackComponent(MSelectionList& list, const MObject& node, const MObject& component,
                                           const ItemPlace& place)
{
    // A second item with the same node and kind would break the index, so this is asked before
    // putting anything in.
    if (list.componentPlace(node, component).found()) {
        list.mergeItem({node, component}, MSelectionList::kMergeNormal); // one came meanwhile: they go together
        return;
    }
    putBack(list, {{node, component}}, {place});
}

// places[i] belongs to items[i]. With B and D taken from A B C D E, putting B back at 1 and then D
// at 3 restores the order; D first would land after E.
void SelectionListAccess::putBack(MSelectionList& list, const std::vector<MSelectionList::Item>& items,
                                  const std::vector<ItemPlace>& places)
{
    // In ascending order, so each goes back among those before it as they were.
    for (size_t i = 0; i < items.size(); ++i) {
        const MSelectionList::Item& item = items[i];
        // A whole item that has come back meanwhile stays where it is, since it can be listed only
        // once.
        if (item.component.isNull() && list.hasItem(item.node)) continue;
        list.insertAt(places[i].index, item);
    }
}

} // namespace dvhost
