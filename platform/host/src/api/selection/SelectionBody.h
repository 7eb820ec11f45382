#pragma once
// How a selection list keeps its items (host side only; the public header names
// these types and nothing more).
//
// The items are in runs of at most kRunLength, in order, none empty. Copies of a
// list share its runs as they share its index's pages: an edit clones what it
// touches (the run, a page or two) while a copy still holds it, never the whole
// list. Putting an item in or taking one out moves the items of its run only;
// a full run splits in two.
//
// The tables a run (its place, its end) change on the shorter side of an edit:
// the places or ends after it, or those before it and a bias that all of them
// carry (unsigned sums wrap, so a value below its bias is fine). A run first or
// last, or an item put in or taken out there, costs the same at any length.

#include <memory>
#include <vector>

#include <maya/MSelectionList.h>

#include "api/selection/SelectionIndex.h"
#include "api/selection/TwoEndedArray.h"

struct MSelectionList::Run {
    std::vector<Item> items;
};

struct MSelectionList::Body {
    dvhost::TwoEndedArray<std::shared_ptr<Run>> runs;
    dvhost::TwoEndedArray<unsigned> ends; // ends[r] + endBias: the items in runs 0 to r
    unsigned endBias = 0;
    // The index names a run by an id it keeps while it lasts (its place changes
    // as runs come and go): the id of the run at each place, and the place of
    // each id less placeBias (kNoSlot once its run has gone).
    dvhost::TwoEndedArray<unsigned> ids;
    std::vector<unsigned> placeOf;
    unsigned placeBias = 0;
    dvhost::SelectionIndex index;

    unsigned end(size_t run) const { return ends[run] + endBias; }
    unsigned length() const { return ends.empty() ? 0 : end(ends.size() - 1); }
    unsigned place(unsigned id) const { return placeOf[id] + placeBias; }
};
