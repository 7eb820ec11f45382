#include "api/selection/SelectionListAccess.h"

#include <algorithm>

#include "api/HandleAccess.h"

namespace dvhost {

bool SelectionListAccess::lists(const MSelectionList& list, const MObject& node)
{
    return list.listingOf(node) != nullptr;
}

std::optional<ItemPlace> SelectionListAccess::placeOfWhole(const MSelectionList& list, const MObject& node)
{
    const MSelectionList::Listing* listing = list.listingOf(node);
    if (!listing || listing->whole == MSelectionList::kNoSlot) return std::nullopt;
    return ItemPlace{list.indexOf(listing->whole), listing->whole};
}

void SelectionListAccess::takeOutWhole(MSelectionList& list, const MObject& node)
{
    list.mergeItem({node, MObject()}, MSelectionList::kRemoveFromList);
}

void SelectionListAccess::takeOutAll(MSelectionList& list, const MObject& node)
{
    while (const MSelectionList::Listing* listing = list.listingOf(node))
        list.erase(listing->whole != MSelectionList::kNoSlot ? listing->whole : listing->components.back());
}

void SelectionListAccess::putBackWhole(MSelectionList& list, const std::vector<MObject>& nodes,
                                       const std::vector<ItemPlace>& places)
{
    std::vector<size_t> late; // their holes are gone
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (list.hasItem(nodes[i])) continue;
        // The index it takes among what is back so far: those still to come go before it.
        const unsigned at = places[i].index - std::min<unsigned>(places[i].index, static_cast<unsigned>(late.size()));
        const unsigned slot = places[i].slot;
        MSelectionList::Body& body = list.own();
        if (slot < body.items.size() && body.items[slot].node.isNull() && list.indexOf(slot) == at) {
            body.items[slot] = {nodes[i], MObject()};
            body.holes.erase(std::lower_bound(body.holes.begin(), body.holes.end(), slot));
            body.itemsOf[objectOf(nodes[i]).get()].whole = slot;
        } else if (at >= list.length()) {
            list.append({nodes[i], MObject()});
        } else {
            late.push_back(i);
        }
    }
    if (late.empty()) return;
    MSelectionList rebuilt;
    size_t next = 0;
    const auto putLate = [&] {
        for (; next < late.size() && places[late[next]].index <= rebuilt.length(); ++next)
            rebuilt.append({nodes[late[next]], MObject()});
    };
    for (const MSelectionList::Item& item : list.body().items) {
        if (item.node.isNull()) continue;
        putLate();
        rebuilt.append(item);
    }
    putLate();
    for (; next < late.size(); ++next) rebuilt.append({nodes[late[next]], MObject()});
    list = std::move(rebuilt);
}

} // namespace dvhost
