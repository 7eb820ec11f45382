/*
 * Keeps an ordered selection in runs of items, with an index from (node, kind) to the run that
 * holds the item. Reads go through body(); edits go through own() and ownRun(), which clone what a
 * copy of the list still shares. The add, merge and toggle calls come down to mergeItem(), which
 * decides whether an item is appended, combined or erased. Each edit has to keep runs, ends, ids,
 * placeOf and the index in agreement, since find() and locate() rely on all of them.
 */
#include <maya/MSelectionList.h>

#include <algorithm>
#include <cassert>

#include "api/HandleAccess.h"
#include "api/selection/SelectionBody.h"
#include "api/selection/SelectionListAccess.h"
#include "api/selection/SelectionReaders.h"
#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"
#include "scene/geometry/Component.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/selection/SelectionNames.h"

namespace sc = dvhost::scene;

namespace {

const sc::Component* componentOf(const MObject& object) { return dvhost::objectAs<sc::Component>(dvhost::objectOf(object)); }

// Every element of the component lies inside the shape.
bool fits(const sc::Component& component, const sc::GeometryShape& shape)
{
    const sc::ComponentExtent extent = shape.extent();
    if (component.kind() != extent.kind) return false;
    // Only the first dim coordinates mean anything for this kind, so the others are not checked.
    const int dim = sc::dimensionOf(component.kind());
    for (const sc::Element& e : component.elements())
        for (int d = 0; d < dim; ++d)
            if (e[static_cast<size_t>(d)] < 0 || e[static_cast<size_t>(d)] >= extent.size[static_cast<size_t>(d)])
                return false;
    return true;
}

// kWhole for none, else 1 + the component's kind.
unsigned kindOf(const MObject& component)
{
    const sc::Component* c = component.isNull() ? nullptr : componentOf(component);
    // The 1 keeps the first component kind, whose value may be 0, apart from a whole item. An
    // object that is not a component also gives 0.
    return c ? 1 + static_cast<unsigned>(c->kind()) : 0;
}

// The index's key of a node: its object (the items hold the handles).
const void* keyOf(const MObject& node) { return dvhost::objectOf(node).get(); }

} // namespace

// Compares contents, so two handles to separate but equal components match. Two null handles match
// as well, while a null one never matches a component.
bool dvhost::sameComponents(const MObject& a, const MObject& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const sc::Component* ca = componentOf(a);
    const sc::Component* cb = componentOf(b);
    return ca && cb && *ca == *cb;
}

bool MSelectionList::Item::operator==(const Item& other) const
{
    return node == other.node && dvhost::sameComponents(component, other.component);
}

const MSelectionList::Body& MSelectionList::body() const
{
    // A list without a body reads as this shared empty one, so readers need no null check and
    // nothing is allocated for it.
    static const Body empty;
    return m_body ? *m_body : empty;
}

// Must come before any write. It may replace the body, so a reference taken from body() earlier
// can still point to the one the copies share.
MSelectionList::Body& MSelectionList::own()
{
    // The clone shares the runs and the index's pages: it copies a pointer each.
    if (!m_body) m_body = std::make_shared<Body>();
    else if (m_body.use_count() > 1) m_body = std::make_shared<Body>(*m_body);
    return *m_body;
}

// Expects a body that own() returned; otherwise the cloned run would be put into a body other
// lists still read. The clone has the same items in the same order, so a Place found before stays
// valid.
MSelectionList::Run& MSelectionList::ownRun(Body& b, size_t place)
{
    std::shared_ptr<Run>& run = b.runs[place];
    if (run.use_count() > 1) run = std::make_shared<Run>(*run);
    return *run;
}

// Puts in an empty run, which the caller must fill at once because no run may stay empty.
void MSelectionList::addRun(Body& b, size_t place)
{
    const auto at = static_cast<std::ptrdiff_t>(place);
    b.runs.insert(b.runs.begin() + at, std::make_shared<Run>());
    // The new run starts with the end of the run before it, so it counts as holding nothing: ends
    // {5, 9} with a run added at 1 becomes {5, 5, 9}.
    b.ends.insert(b.ends.begin() + at, place == 0 ? 0 : b.ends[place - 1]);
    // The next unused id. Ids of runs that have gone are not given out again until repack() starts
    // over.
    b.ids.insert(b.ids.begin() + at, static_cast<unsigned>(b.placeOf.size()));
    // Only makes room for the new id; renumber() fills in its place, along with those of the runs
    // that moved up by one.
    b.placeOf.push_back(kNoSlot);
    renumber(b, place);
}

void MSelectionList::renumber(Body& b, size_t from)
{
    for (size_t r = from; r < b.ids.size(); ++r) b.placeOf[b.ids[r]] = static_cast<unsigned>(r);
}

// Moves the second half of a full run into a new run right after it. The left run keeps its id, so
// only the moved items need their index entries changed.
void MSelectionList::split(Body& b, size_t place)
{
    addRun(b, place + 1);
    Run& left = ownRun(b, place);
    Run& right = *b.runs[place + 1];
    const auto half = left.items.begin() + kRunLength / 2;
    right.items.assign(std::make_move_iterator(half), std::make_move_iterator(left.items.end()));
    left.items.erase(half, left.items.end());
    // addRun gave the right run the old end of the left one, which is correct for it; only the
    // left end has to drop. A first run of 8 items split 4 and 4 goes from {8, 8} to {4, 8}.
    b.ends[place] -= static_cast<unsigned>(right.items.size());
    for (const Item& item : right.items) b.index.move(keyOf(item.node), kindOf(item.component), b.ids[place + 1]);
}

// Rebuilds the body with full runs and fresh ids from 0. Any Place or run id taken before this is
// void afterwards, but the indexes of the items stay the same.
void MSelectionList::repack(Body& b)
{
    std::vector<Item> items;
    items.reserve(b.ends.empty() ? 0 : b.ends.back());
    // Copied rather than moved out, because other lists may still share these runs.
    for (const std::shared_ptr<Run>& run : b.runs) items.insert(items.end(), run->items.begin(), run->items.end());
    b = Body();
    // Sized for all the items up front, so entering them below never has to grow the table.
    b.index.reset(items.size());
    for (size_t from = 0; from < items.size(); from += kRunLength) {
        addRun(b, b.runs.size());
        Run& run = *b.runs.back();
        const auto first = items.begin() + static_cast<std::ptrdiff_t>(from);
        run.items.assign(std::make_move_iterator(first),
                         std::make_move_iterator(first + static_cast<std::ptrdiff_t>(std::min<size_t>(kRunLength, items.size() - from))));
        // The last run may be short: its end is where it starts plus what it really holds.
        b.ends.back() = static_cast<unsigned>(from + run.items.size());
        for (const Item& item : run.items) b.index.enter(keyOf(item.node), kindOf(item.component), b.ids.back());
    }
}

const MSelectionList::Item& MSelectionList::itemAt(Place place) const { return body().runs[place.run]->items[place.at]; }

// Needs index < length(). With ends {5, 9, 14} and a first guess of run 0, index 9 is not below 5,
// so upper_bound finds run 2, and 9 - 9 gives slot 0 there.
MSelectionList::Place MSelectionList::locate(unsigned index) const
{
    const std::vector<unsigned>& ends = body().ends;
    // No run holds more than kRunLength, so the item is in this run or a later
    // one; runs are mostly full, so mostly in this one.
    size_t r = index / kRunLength;
    if (ends[r] <= index)
        r = static_cast<size_t>(std::upper_bound(ends.begin() + static_cast<std::ptrdiff_t>(r), ends.end(), index) - ends.begin());
    return {static_cast<unsigned>(r), index - (r == 0 ? 0 : ends[r - 1])};
}

// The reverse of locate(): with ends {5, 9, 14}, run 2 and slot 0 give 9 + 0 = 9.
unsigned MSelectionList::indexOf(Place place) const { return (place.run == 0 ? 0 : body().ends[place.run - 1]) + place.at; }

// A list holds at most one item for a node and kind, so the first match is the only one. A default
// Place means there is none.
MSelectionList::Place MSelectionList::find(const MObject& node, unsigned kind) const
{
    const Body& b = body();
    const unsigned id = b.index.find(keyOf(node), kind);
    if (id == dvhost::SelectionIndex::kNone) return {};
    // The index knows the run; within it, a short scan.
    const unsigned r = b.placeOf[id];
    const std::vector<Item>& items = b.runs[r]->items;
    for (unsigned at = 0; at < items.size(); ++at)
        if (items[at].node == node && kindOf(items[at].component) == kind) return {r, at};
    assert(!"the index names a run that does not hold the item");
    return {};
}

// A node can be listed whole and also once for each kind of component, so every kind has to be
// asked for.
bool MSelectionList::holds(const MObject& node) const
{
    for (unsigned kind = 0; kind < kKinds; ++kind)
        if (body().index.find(keyOf(node), kind) != dvhost::SelectionIndex::kNone) return true;
    return false;
}

MStatus MSelectionList::clear()
{
    // Lets go of this list's share only; copies keep the body and its items.
    m_body.reset();
    return MStatus::kSuccess;
}

// The list must not yet hold an item of this node and kind, since the index takes a key only once.
// Callers look it up with find() or hasItem() first.
void MSelectionList::append(const Item& item)
{
    Body& b = own();
    if (b.runs.empty() || b.runs.back()->items.size() >= kRunLength) addRun(b, b.runs.size());
    ownRun(b, b.runs.size() - 1).items.push_back(item);
    // No run follows the last one, so no other end changes.
    ++b.ends.back();
    b.index.enter(keyOf(item.node), kindOf(item.component), b.ids.back());
}

// An index at or past the end appends, so a remembered position still works on a list that has
// become shorter. As with append(), the key must be new to the list.
void MSelectionList::insertAt(unsigned index, const Item& item)
{
    if (index >= length()) {
        append(item);
        return;
    }
    Body& b = own();
    // Stays right if addRun puts a new run in at place.run: the number then names that empty run,
    // and slot 0 is its start.
    Place place = locate(index);
    const auto full = [&b](size_t r) { return b.runs[r]->items.size() >= kRunLength; };
    if (place.at == 0 && full(place.run)) {
        // First in a full run: at the end of the run before, or in a new one
        // before it, so that putting items first never moves a run's items.
        if (place.run == 0 || full(place.run - 1)) addRun(b, place.run);
        else place = {place.run - 1, static_cast<unsigned>(b.runs[place.run - 1]->items.size())};
    } else if (full(place.run)) {
        split(b, place.run);
        // With runs of 8 split 4 and 4, slot 6 becomes slot 2 of the right run. Slot 4 stays on
        // the left, as the position after its last item.
        if (place.at > kRunLength / 2) place = {place.run + 1, place.at - kRunLength / 2};
    }
    Run& run = ownRun(b, place.run);
    run.items.insert(run.items.begin() + place.at, item);
    // The end of this run and of each later one counts the new item: {5, 9, 14} becomes {5, 10,
    // 15} for an insert into run 1.
    for (size_t r = place.run; r < b.ends.size(); ++r) ++b.ends[r];
    // The id is read only here because the steps above may have changed which run takes the item.
    b.index.enter(keyOf(item.node), kindOf(item.component), b.ids[place.run]);
}

// The Place must be a found one. Afterwards other Places may be wrong, as a run can go or the
// whole list be packed afresh, so callers look theirs up again.
void MSelectionList::erase(Place place)
{
    Body& b = own();
    Run& run = ownRun(b, place.run);
    const Item& item = run.items[place.at];
    // Must come before the erase below, because item refers to the slot that is about to be
    // removed.
    b.index.leave(keyOf(item.node), kindOf(item.component));
    run.items.erase(run.items.begin() + place.at);
    for (size_t r = place.run; r < b.ends.size(); ++r) --b.ends[r];
    if (run.items.empty()) {
        // Marks the id as gone while place.run still leads to it; the next lines remove that
        // entry, and the runs after it move down by one.
        b.placeOf[b.ids[place.run]] = kNoSlot;
        b.runs.erase(b.runs.begin() + place.run);
        b.ends.erase(b.ends.begin() + place.run);
        b.ids.erase(b.ids.begin() + place.run);
        renumber(b, place.run);
    }
    // Removals leave runs part empty, and gone runs' ids unused: once the runs
    // average under a quarter full or most ids are unused, packed afresh (one
    // pass, after at least as many removals as it moves).
    const size_t length = b.ends.empty() ? 0 : b.ends.back();
    // With 8 runs this packs once fewer than kRunLength items are left, and with 4 runs or fewer
    // the first test never holds. The second test allows 3 runs up to 22 ids.
    if (b.runs.size() * kRunLength > 4 * (length + kRunLength) || b.placeOf.size() > 2 * b.runs.size() + 16) repack(b);
}

bool MSelectionList::isEmpty(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    // No run is ever left empty, so having no runs is the same as having no items.
    return body().ends.empty();
}

unsigned int MSelectionList::length(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return body().ends.empty() ? 0 : body().ends.back();
}

MStatus MSelectionList::add(const MString& matchString, bool)
{
    DV_MAIN_THREAD_ONLY("MSelectionList::add", MStatus::kFailure);
    // Resolved apart and then merged: a name that fails leaves the list as it was,
    // and adding to a long list costs what the name adds, not a copy of the list.
    std::string error;
    MSelectionList added;
    if (!sc::addByName(added, matchString.str(), error)) return MStatus::kInvalidParameter;
    merge(added, kMergeNormal);
    return MStatus::kSuccess;
}

MStatus MSelectionList::add(const MObject& object, bool)
{
    DV_MAIN_THREAD_ONLY("MSelectionList::add", MStatus::kFailure);
    sc::Node* node = sc::nodeOf(object);
    // The world node cannot be selected, and an object that is no node is refused with it.
    if (!node || node->isWorld()) return MStatus::kInvalidParameter;
    mergeItem({object, MObject()}, kMergeNormal);
    return MStatus::kSuccess;
}

MStatus MSelectionList::add(const MDagPath& path, const MObject& component, bool)
{
    return merge(path, component, kMergeNormal);
}

MStatus MSelectionList::remove(unsigned int index)
{
    if (index >= length()) return MStatus::kInvalidParameter;
    erase(locate(index));
    return MStatus::kSuccess;
}

MStatus MSelectionList::getDependNode(unsigned int index, MObject& node) const
{
    // Cleared first, so a bad index leaves a null node instead of the caller's old one.
    node = MObject();
    if (index >= length()) return MStatus::kInvalidParameter;
    return dvhost::selection::readDependNode(dvhost::selection::readable(&itemAt(locate(index)), "MSelectionList::getDependNode"),
                                             node);
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& path) const
{
    MObject component;
    return getDagPath(index, path, component);
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& path, MObject& component) const
{
    path = MDagPath();
    component = MObject();
    if (index >= length()) return MStatus::kInvalidParameter;
    return dvhost::selection::readDagPath(dvhost::selection::readable(&itemAt(locate(index)), "MSelectionList::getDagPath"),
                                          path, component);
}

// The reference points into a run, so it must not be kept across an edit of the list.
const MObject& MSelectionList::componentAt(Place place) const
{
    return place.found() ? itemAt(place).component : MObject::kNullObj;
}

MSelectionList::Place MSelectionList::componentPlace(const MObject& node, const MObject& component) const
{
    const unsigned kind = kindOf(component);
    // Without this an object that is no component would have kind kWhole and find the node's whole
    // item.
    return kind == kWhole ? Place{} : find(node, kind);
}

// Whole items and component items of one node are kept apart: merging one never touches the other.
// The list holds at most one item for each node and kind, so incoming elements are combined with
// those already there.
void MSelectionList::mergeItem(const Item& item, MergeStrategy strategy)
{
    const sc::Component* incoming = componentOf(item.component);
    if (!incoming) {
        const Place whole = find(item.node, kWhole);
        // A whole item is either there or not: a normal merge leaves a present one in its old
        // position, XOR and removal take it out, and an absent one is added unless the strategy is
        // removal.
        if (whole.found()) {
            if (strategy != kMergeNormal) erase(whole);
        } else if (strategy != kRemoveFromList) {
            append(item);
        }
        return;
    }
    // Nothing to combine, and appending it would leave an item that selects nothing.
    if (incoming->empty()) return;
    const Place place = componentPlace(item.node, item.component);
    const sc::Component* existing = componentOf(componentAt(place));
    if (!existing) {
        if (strategy != kRemoveFromList) append(item);
        return;
    }
    const sc::Component& current = *existing;
    // With {1, 2, 3} listed and {3, 4} coming in, XOR gives {1, 2, 4}, removal gives {1, 2} and a
    // normal merge gives {1, 2, 3, 4}.
    const sc::ComponentPtr combined = strategy == kXORWithList    ? sc::symmetricDifference(current, *incoming)
                                      : strategy == kRemoveFromList ? sc::subtract(current, *incoming)
                                                                    : sc::unite(current, *incoming);
    // An item without elements is not kept. Otherwise the item gets a new component in its old
    // position, and copies of the list keep theirs. The kind is unchanged, so the index needs no
    // update.
    if (combined->empty()) erase(place);
    else ownRun(own(), place.run).items[place.at].component = dvhost::handleOf(combined);
}

MStatus MSelectionList::merge(const MSelectionList& other, MergeStrategy strategy)
{
    DV_MAIN_THREAD_ONLY("MSelectionList::merge", MStatus::kFailure);
    if (strategy < kMergeNormal || strategy > kRemoveFromList) return MStatus::kInvalidParameter;
    // mergeItem would change the runs the loop below is walking. The copy holds on to them, so
    // edits go to clones; XOR of a list with itself ends up empty.
    if (&other == this) {
        const MSelectionList copy = other;
        return merge(copy, strategy);
    }
    for (const std::shared_ptr<Run>& run : other.body().runs)
        for (const Item& item : run->items) mergeItem(item, strategy);
    return MStatus::kSuccess;
}

MStatus MSelectionList::merge(const MDagPath& path, const MObject& component, MergeStrategy strategy)
{
    DV_MAIN_THREAD_ONLY("MSelectionList::merge", MStatus::kFailure);
    if (strategy < kMergeNormal || strategy > kRemoveFromList) return MStatus::kInvalidParameter;
    sc::Node* node = sc::nodeOf(path);
    if (!node || node->isWorld()) return MStatus::kInvalidParameter;
    if (component.isNull()) {
        mergeItem({path.node(), MObject()}, strategy);
        return MStatus::kSuccess;
    }
    const sc::Component* c = componentOf(component);
    if (!c) return MStatus::kInvalidParameter;
    // Components belong to shapes: a transform's path stands for its shape of that kind.
    sc::GeometryShape* shape = sc::componentShape(*node, sc::attributeNameOf(c->kind()));
    // Checked for each strategy, so elements outside the shape are refused even when they are to
    // be removed.
    if (!shape || !fits(*c, *shape)) return MStatus::kInvalidParameter;
    // Listed under the shape's own object, even when the path named its transform.
    mergeItem({shape->object(), component}, strategy);
    return MStatus::kSuccess;
}

MStatus MSelectionList::toggle(const MDagPath& path, const MObject& component)
{
    return merge(path, component, kXORWithList);
}

// Only a whole item counts; a node listed just by its components gives false.
bool MSelectionList::hasItem(const MObject& item, MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return body().index.find(keyOf(item), kWhole) != dvhost::SelectionIndex::kNone;
}

bool MSelectionList::hasItem(const MDagPath& path, const MObject& component, MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    const sc::Component* wanted = componentOf(component);
    if (!wanted) return hasItem(path.node());
    const sc::Component* have = componentOf(componentAt(componentPlace(path.node(), component)));
    // std::includes needs both ranges sorted, so this relies on the order of elements(). With {1,
    // 2, 3} listed, {1, 3} is held and {3, 4} is not.
    return have && std::includes(have->elements().begin(), have->elements().end(), wanted->elements().begin(),
                                 wanted->elements().end());
}

// One shared element is enough: {3, 4} counts as partly held by {1, 2, 3}. Without a component,
// any item of the node will do, whole or not.
bool MSelectionList::hasItemPartly(const MDagPath& path, const MObject& component, MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    const sc::Component* wanted = componentOf(component);
    if (!wanted) return holds(path.node());
    const sc::Component* have = componentOf(componentAt(componentPlace(path.node(), component)));
    return have && std::any_of(wanted->elements().begin(), wanted->elements().end(),
                               [&](const sc::Element& e) { return have->contains(e); });
}

MStatus MSelectionList::getSelectionStrings(MStringArray& strings) const
{
    DV_MAIN_THREAD_ONLY("MSelectionList::getSelectionStrings", MStatus::kFailure);
    strings.clear();
    for (const std::shared_ptr<Run>& run : body().runs)
        for (const Item& item : run->items) {
            // stringsOf() clears its output, so each item needs its own array before joining the
            // result.
            MStringArray one;
            stringsOf(item, one);
            for (unsigned int k = 0; k < one.length(); ++k) strings.append(one[k]);
        }
    return MStatus::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(unsigned int index, MStringArray& strings) const
{
    strings.clear();
    if (index >= length()) return MStatus::kInvalidParameter;
    return stringsOf(itemAt(locate(index)), strings);
}

MStatus MSelectionList::stringsOf(const Item& item, MStringArray& strings)
{
    DV_MAIN_THREAD_ONLY("MSelectionList::getSelectionStrings", MStatus::kFailure);
    strings.clear();
    sc::Node* node = sc::nodeOf(item.node);
    // The item's handle no longer leads to a node, so it has no name to give and strings stays
    // empty.
    if (!node) return MStatus::kFailure;
    const sc::Component* component = componentOf(item.component);
    if (!component) {
        strings.append(MString(node->name()));
        return MStatus::kSuccess;
    }
    const std::string owner = sc::componentOwnerName(*node);
    for (const std::string& suffix : sc::componentSuffixes(*component)) strings.append(MString(owner + suffix));
    return MStatus::kSuccess;
}

// Order counts: the same items in another order make a different list.
bool MSelectionList::operator==(const MSelectionList& other) const
{
    if (m_body == other.m_body) return true;
    // Equal lengths let the single count in left bound both walks, so neither runs past its last
    // run.
    if (length() != other.length()) return false;
    // Item by item; a run both share from the same index on holds the same
    // items, so it is passed over whole (a list edited after a copy shares all
    // but the runs it touched).
    const std::vector<std::shared_ptr<Run>>& mine = body().runs;
    const std::vector<std::shared_ptr<Run>>& theirs = other.body().runs;
    // Each list has its own run and slot, as equal lists may be cut differently: runs of 3 and 2
    // items against runs of 2 and 3 still compare item by item.
    size_t r = 0, at = 0, s = 0, sat = 0;
    for (unsigned left = length(); left > 0;) {
        // Both walks must be at the start of a run, or skipping it would pass over different items
        // on each side.
        if (at == 0 && sat == 0 && mine[r] == theirs[s]) {
            left -= static_cast<unsigned>(mine[r]->items.size());
            ++r;
            ++s;
            continue;
        }
        if (!(mine[r]->items[at] == theirs[s]->items[sat])) return false;
        --left;
        if (++at == mine[r]->items.size()) {
            ++r;
            at = 0;
        }
        if (++sat == theirs[s]->items.size()) {
            ++s;
            sat = 0;
        }
    }
    return true;
}
