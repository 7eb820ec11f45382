#pragma once
// The active selection. Every change goes through setActiveSelection, which
// fires "SelectionChanged" after a real change and not when the new selection
// equals the old one (same items, components and order).
//
// A deletion drops its nodes from the active selection before any of them
// leaves the scene, as one change whose event fires at once: callbacks see the
// old selection's nodes still alive, and never run while the scene is half way
// through a deletion. Should a callback select a node that is about to go, the
// node is dropped as it leaves, and that change's event fires at the next idle
// pass.

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include <vector>

#include "api/selection/SelectionListAccess.h"
#include "scene/nodes/Node.h"

namespace dvhost::scene {

const MSelectionList& activeSelection();
// True when the selection changed (and the event fired).
bool setActiveSelection(const MSelectionList& list);

// Takes the items of these nodes out of the active selection, as one change.
void dropFromSelection(const std::vector<NodePtr>& nodes);

// An edit of the active selection made in place, costing what the listed items
// do, not a copy and comparison of the whole selection. Whole objects are added
// at its end (kAddToList), taken out (kRemoveFromList), each taken out when
// selected and else added (kXORWithList), or added first (kAddToHeadOfList: one
// already selected moves there from its place). Components are merged into
// their shape's item by the same three; added first, each goes first merged
// with its shape's item of that kind, which leaves its place. A list holding
// both is applied run by run in its order, as merging it item by item would
// (added first: all of it first, in its order).
// "SelectionChanged" fires once when anything changed. `edit` (may be null) says
// what changed.
struct ComponentChange {
    MObject node;          // the shape
    MObject before, after; // its item's elements; null: no item
    ItemPlace place;       // where the item was, or went
    bool first = false;    // put first: from `place` (when it had an item) to `at`
    ItemPlace at;
};
// What one run of whole objects, or of components, changed.
struct SelectionRun {
    std::vector<MObject> removed;  // taken out, in the selection's order
    std::vector<ItemPlace> places; // where each of them was, ascending
    std::vector<MObject> added;    // then added, in this order (added first: those moved too)
    bool addedFirst = false;       // before the rest, or else at the end
    unsigned first = 0;            // added first: the index the first of them went to
    std::vector<ComponentChange> components; // in the order made
    bool changed() const { return !removed.empty() || !added.empty() || !components.empty(); }
};
struct SelectionEdit {
    std::vector<SelectionRun> runs; // in the order made
    bool changed() const;
};
// False, and nothing done, for kReplaceList.
bool editSelectionInPlace(const MSelectionList& list, MGlobal::ListAdjustment mode, SelectionEdit* edit = nullptr);
// Undoes and redoes such an edit (nodes deleted since are left out), touching
// only what it changed.
void undoSelectionEdit(const SelectionEdit& edit);
void redoSelectionEdit(const SelectionEdit& edit);

} // namespace dvhost::scene
