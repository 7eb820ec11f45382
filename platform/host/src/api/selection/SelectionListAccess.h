#pragma once
// The host's way into a selection list's index of whole objects: the active
// selection takes objects out in place and remembers where they stood, without
// a search of the list. The public header has no such door (a plug-in compiled
// here must compile against the real SDK too).

#include <optional>

#include <maya/MSelectionList.h>

#include "api/HandleAccess.h"

namespace dvhost {

struct SelectionListAccess {
    // The index of the object's whole-object item, if the list holds one.
    static std::optional<unsigned> placeOfWhole(const MSelectionList& list, const MObject& node)
    {
        const auto& itemsOf = list.body().itemsOf;
        const auto listing = itemsOf.find(objectOf(node).get());
        if (listing == itemsOf.end() || listing->second.whole == MSelectionList::kNoSlot) return std::nullopt;
        return list.indexOf(listing->second.whole);
    }
    // Takes the object's whole-object item out; the items after it keep their order.
    static void takeOutWhole(MSelectionList& list, const MObject& node)
    {
        list.mergeItem({node, MObject()}, MSelectionList::kRemoveFromList);
    }
};

} // namespace dvhost
