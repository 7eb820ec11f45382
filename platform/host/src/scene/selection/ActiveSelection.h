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

#include "scene/nodes/Node.h"

namespace dvhost::scene {

const MSelectionList& activeSelection();
// True when the selection changed (and the event fired).
bool setActiveSelection(const MSelectionList& list);

// Takes the items of these nodes out of the active selection, as one change.
void dropFromSelection(const std::vector<NodePtr>& nodes);

// Adds `list` to the active selection in place when it holds only whole objects of
// which none is selected yet: the selection then changes for certain, and adding a
// few objects to a large selection costs what they do, not a copy and comparison of
// the whole selection. False (nothing done) for any other list.
bool addNewObjectsToSelection(const MSelectionList& list);

// What the active selection becomes when `list` is applied to `current` with an
// MGlobal adjustment: replace, add (kAddToList; kAddToHeadOfList puts new items
// first), remove, or toggle (kXORWithList).
MSelectionList adjustedSelection(const MSelectionList& current, const MSelectionList& list,
                                 MGlobal::ListAdjustment mode);

} // namespace dvhost::scene
