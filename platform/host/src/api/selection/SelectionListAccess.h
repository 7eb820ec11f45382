#pragma once
// The host's way into a selection list's index: the active selection takes
// objects out in place, remembers where they stood and puts them back there,
// without a search of the list. The public header has no such door (a plug-in
// compiled here must compile against the real SDK too).

#include <functional>
#include <optional>
#include <vector>

#include <maya/MSelectionList.h>

namespace dvhost {

// Where an item stood: its index in the list.
struct ItemPlace {
    unsigned index = 0;
};

// Both null, or components of the same kind and elements.
bool sameComponents(const MObject& a, const MObject& b);

struct SelectionListAccess {
    // True when the list holds the node, whole or by components.
    static bool lists(const MSelectionList& list, const MObject& node);
    // True when `test` holds for the node of one of the list's items, deleted ones
    // included (which the list's public calls no longer give).
    static bool anyNode(const MSelectionList& list, const std::function<bool(const MObject&)>& test);
    // Where the object's whole-object item is, if the list holds one.
    static std::optional<ItemPlace> placeOfWhole(const MSelectionList& list, const MObject& node);
    // Takes the object's whole-object item out; the items after it keep their order.
    static void takeOutWhole(MSelectionList& list, const MObject& node);
    // Takes every item of the node out.
    static void takeOutAll(MSelectionList& list, const MObject& node);
    // Puts whole objects back where they were taken out (`places` ascending, each
    // as the list stood when it left): at their index, the items after them one
    // further on. Objects the list holds again are left where they are.
    static void putBackWhole(MSelectionList& list, const std::vector<MObject>& nodes,
                             const std::vector<ItemPlace>& places);

    // The node's component item of the component's kind, if the list holds one.
    struct ComponentItem {
        ItemPlace place;
        MObject component;
    };
    static std::optional<ComponentItem> componentItem(const MSelectionList& list, const MObject& node,
                                                      const MObject& component);
    // Gives that item (it must be there) these elements.
    static void setComponent(MSelectionList& list, const MObject& node, const MObject& component);
    // Takes that item out, if it is there.
    static void takeOutComponent(MSelectionList& list, const MObject& node, const MObject& component);
    // Puts a component item back where it was taken out (`place`, as for putBackWhole).
    static void putBackComponent(MSelectionList& list, const MObject& node, const MObject& component,
                                 const ItemPlace& place);

private:
    static void putBack(MSelectionList& list, const std::vector<MSelectionList::Item>& items,
                        const std::vector<ItemPlace>& places);
};

} // namespace dvhost
