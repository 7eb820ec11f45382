#pragma once
// The active selection. Every change goes through setActiveSelection, which
// fires "SelectionChanged" after a real change and not when the new selection
// equals the old one (same items, components and order).
//
// Deleting a node drops it from the active selection at once; the event for that
// change fires at the next idle pass, once for all nodes deleted meanwhile, so
// callbacks never run while the scene is half way through a deletion.

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

namespace dvhost::scene {

const MSelectionList& activeSelection();
// True when the selection changed (and the event fired).
bool setActiveSelection(const MSelectionList& list);

// What the active selection becomes when `list` is applied to `current` with an
// MGlobal adjustment: replace, add (kAddToList; kAddToHeadOfList puts new items
// first), remove, or toggle (kXORWithList).
MSelectionList adjustedSelection(const MSelectionList& current, const MSelectionList& list,
                                 MGlobal::ListAdjustment mode);

} // namespace dvhost::scene
