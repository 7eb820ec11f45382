#pragma once
// How a selection list keeps its items (host side only; the public header names
// these types and nothing more).
//
// The items are in runs of at most kRunLength, in order, none empty. Copies of a
// list share its runs as they share its index's pages: an edit clones what it
// touches (the run, a page or two) while a copy still holds it, never the whole
// list. Putting an item in or taking one out moves the items of its run only;
// a full run splits in two.

#include <memory>
#include <vector>

#include <maya/MSelectionList.h>

#include "api/selection/SelectionIndex.h"

struct MSelectionList::Run {
    std::vector<Item> items;
};

struct MSelectionList::Body {
    std::vector<std::shared_ptr<Run>> runs;
    std::vector<unsigned> ends;    // ends[r]: the items in runs 0 to r
    // The index names a run by an id it keeps while it lasts (its place changes
    // as runs come and go): the id of the run at each place, and the place of
    // each id (kNoSlot once its run has gone).
    std::vector<unsigned> ids;
    std::vector<unsigned> placeOf;
    dvhost::SelectionIndex index;
};
