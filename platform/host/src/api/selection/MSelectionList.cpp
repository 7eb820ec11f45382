#include <maya/MSelectionList.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "api/HandleAccess.h"
#include "api/selection/SelectionListAccess.h"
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
    return c ? 1 + static_cast<unsigned>(c->kind()) : 0;
}

// Where a search for the node's items starts in an index `mask` + 1 long (all
// its items start at one place: a few at most).
size_t homeOf(const MObject& node, size_t mask)
{
    uint64_t h = reinterpret_cast<uintptr_t>(dvhost::objectOf(node).get()) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<size_t>(h) & mask;
}

} // namespace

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
    static const Body empty;
    return m_body ? *m_body : empty;
}

MSelectionList::Body& MSelectionList::own()
{
    if (!m_body) m_body = std::make_shared<Body>();
    else if (m_body.use_count() > 1) m_body = std::make_shared<Body>(*m_body);
    return *m_body;
}

unsigned MSelectionList::find(const MObject& node, unsigned kind) const
{
    const Body& b = body();
    if (b.index.empty()) return kNoSlot;
    const size_t mask = b.index.size() - 1;
    for (size_t at = homeOf(node, mask);; at = (at + 1) & mask) { // ends: the table is at most half full
        const unsigned slot = b.index[at];
        if (slot == kNoSlot) return kNoSlot;
        const Item& item = b.items[slot];
        if (item.node == node && kindOf(item.component) == kind) return slot;
    }
}

bool MSelectionList::holds(const MObject& node) const
{
    for (unsigned kind = 0; kind < kKinds; ++kind)
        if (find(node, kind) != kNoSlot) return true;
    return false;
}

void MSelectionList::enter(Body& b, unsigned slot)
{
    const size_t entries = b.items.size() - b.holes.size(); // the new item among them
    if (entries * 2 > b.index.size()) {
        reindex(b);
        return;
    }
    const Item& item = b.items[slot];
    const size_t mask = b.index.size() - 1;
    size_t at = homeOf(item.node, mask);
    while (b.index[at] != kNoSlot) at = (at + 1) & mask;
    b.index[at] = slot;
}

void MSelectionList::leave(Body& b, unsigned slot)
{
    const size_t mask = b.index.size() - 1;
    const Item& item = b.items[slot];
    size_t gap = homeOf(item.node, mask);
    while (b.index[gap] != slot) gap = (gap + 1) & mask;
    // Later entries of the same run move up into the gap when their search
    // starts at or before it, so no search stops short at an empty entry.
    for (size_t at = (gap + 1) & mask; b.index[at] != kNoSlot; at = (at + 1) & mask) {
        const Item& later = b.items[b.index[at]];
        const size_t home = homeOf(later.node, mask);
        if (((at - home) & mask) >= ((at - gap) & mask)) {
            b.index[gap] = b.index[at];
            gap = at;
        }
    }
    b.index[gap] = kNoSlot;
}

void MSelectionList::reslot(Body& b, unsigned from, unsigned to, int moved)
{
    const auto was = [moved](unsigned slot) { return static_cast<unsigned>(static_cast<int>(slot) - moved); };
    const size_t mask = b.index.size() - 1;
    if ((to - from) * size_t{16} < b.index.size()) {
        // Few: each is looked up where its search starts, in the order that
        // never gives an entry a number one still to be looked up has.
        for (unsigned k = 0; k < to - from; ++k) {
            const unsigned slot = moved < 0 ? from + k : to - 1 - k;
            size_t at = homeOf(b.items[slot].node, mask);
            while (b.index[at] != was(slot)) at = (at + 1) & mask;
            b.index[at] = slot;
        }
        return;
    }
    // Many: one pass over the table, which reads no node. Without a branch (an
    // empty entry, kNoSlot, lies past any range): entries in and out of the range
    // alternate at random, which a branch would mispredict half the time.
    const unsigned low = was(from);
    const unsigned width = to - from;
    const auto step = static_cast<unsigned>(moved);
    for (unsigned& entry : b.index) entry += (entry - low < width) ? step : 0u;
}

void MSelectionList::reindex(Body& b)
{
    const size_t entries = b.items.size() - b.holes.size();
    b.index.assign(entries == 0 ? 0 : std::bit_ceil(std::max<size_t>(16, entries * 4)), kNoSlot);
    if (b.index.empty()) return;
    const size_t mask = b.index.size() - 1;
    for (unsigned slot = 0; slot < b.items.size(); ++slot) {
        const Item& item = b.items[slot];
        if (item.node.isNull()) continue;
        size_t at = homeOf(item.node, mask);
        while (b.index[at] != kNoSlot) at = (at + 1) & mask;
        b.index[at] = slot;
    }
}

MStatus MSelectionList::clear()
{
    m_body.reset();
    return MStatus::kSuccess;
}

void MSelectionList::append(const Item& item)
{
    Body& b = own();
    b.items.push_back(item);
    enter(b, static_cast<unsigned>(b.items.size() - 1));
}

void MSelectionList::insertAt(unsigned index, const Item& item)
{
    if (index >= length()) {
        append(item);
        return;
    }
    Body& b = own();
    const unsigned slot = slotOf(index); // the item there now: the new one goes before it
    const auto next = std::lower_bound(b.holes.begin(), b.holes.end(), slot);
    const size_t after = (next != b.holes.end() ? *next : b.items.size()) - slot;
    if (next != b.holes.begin() && slot - *(next - 1) < after) {
        // The items between the hole before it and it move down into that hole.
        const unsigned hole = *(next - 1);
        std::move(b.items.begin() + hole + 1, b.items.begin() + slot, b.items.begin() + hole);
        b.holes.erase(next - 1);
        reslot(b, hole, slot - 1, -1);
        b.items[slot - 1] = item;
        enter(b, slot - 1);
        return;
    }
    // It and the items up to the next hole (or the end) move up one.
    unsigned end;
    if (next != b.holes.end()) {
        end = *next;
        b.holes.erase(next);
    } else {
        end = static_cast<unsigned>(b.items.size());
        b.items.emplace_back();
    }
    std::move_backward(b.items.begin() + slot, b.items.begin() + end, b.items.begin() + end + 1);
    reslot(b, slot + 1, end + 1, +1);
    b.items[slot] = item;
    enter(b, slot);
}

void MSelectionList::erase(unsigned slot)
{
    Body& b = own();
    leave(b, slot);
    Item& item = b.items[slot];
    // The last item goes; holes before it stay, so that each removal's hole is
    // still where its undo looks for it.
    if (slot + 1 == b.items.size()) {
        b.items.pop_back();
        return;
    }
    item = Item{};
    b.holes.insert(std::lower_bound(b.holes.begin(), b.holes.end(), slot), slot);
    if (b.holes.size() * 2 > b.items.size()) closeHoles();
}

unsigned MSelectionList::slotOf(unsigned index) const
{
    // Each hole h[j] has h[j] - j items before it; the item at `index` lies past
    // every hole with at most `index` items before it.
    const std::vector<unsigned>& holes = body().holes;
    size_t low = 0;
    size_t high = holes.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (holes[mid] - mid <= index) low = mid + 1;
        else high = mid;
    }
    return index + static_cast<unsigned>(low);
}

unsigned MSelectionList::indexOf(unsigned slot) const
{
    const std::vector<unsigned>& holes = body().holes;
    return slot - static_cast<unsigned>(std::lower_bound(holes.begin(), holes.end(), slot) - holes.begin());
}

void MSelectionList::closeHoles()
{
    Body& b = own();
    if (b.holes.empty()) return;
    unsigned to = b.holes.front();
    for (unsigned from = to; from < b.items.size(); ++from) {
        Item& item = b.items[from];
        if (item.node.isNull()) continue;
        if (from != to) b.items[to] = std::move(item);
        ++to;
    }
    b.items.resize(to);
    b.holes.clear();
    reindex(b);
}

bool MSelectionList::isEmpty(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return body().items.size() == body().holes.size();
}

unsigned int MSelectionList::length(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return static_cast<unsigned int>(body().items.size() - body().holes.size());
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
    erase(slotOf(index));
    return MStatus::kSuccess;
}

MStatus MSelectionList::getDependNode(unsigned int index, MObject& node) const
{
    node = MObject();
    if (index >= length()) return MStatus::kInvalidParameter;
    return dependNodeAt(slotOf(index), node);
}

MStatus MSelectionList::dependNodeAt(unsigned slot, MObject& node) const
{
    DV_MAIN_THREAD_ONLY("MSelectionList::getDependNode", MStatus::kFailure);
    node = MObject();
    const Item& item = body().items[slot];
    if (!sc::nodeOf(item.node)) return MStatus::kFailure;
    node = item.node;
    return MStatus::kSuccess;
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
    return dagPathAt(slotOf(index), path, component);
}

MStatus MSelectionList::dagPathAt(unsigned slot, MDagPath& path, MObject& component) const
{
    DV_MAIN_THREAD_ONLY("MSelectionList::getDagPath", MStatus::kFailure);
    path = MDagPath();
    component = MObject();
    const Item& item = body().items[slot];
    if (!sc::dagNodeOf(item.node)) return MStatus::kFailure; // a dependency node, or deleted
    MDagPath::getAPathTo(item.node, path);
    component = item.component;
    return MStatus::kSuccess;
}

namespace {

// The component of the item in `slot`; null for none (or no slot).
template <class Items>
const sc::Component* componentAt(const Items& items, unsigned slot)
{
    return slot < items.size() ? componentOf(items[slot].component) : nullptr;
}

} // namespace

unsigned MSelectionList::componentSlot(const MObject& node, const MObject& component) const
{
    const unsigned kind = kindOf(component);
    return kind == kWhole ? kNoSlot : find(node, kind);
}

void MSelectionList::mergeItem(const Item& item, MergeStrategy strategy)
{
    const sc::Component* incoming = componentOf(item.component);
    if (!incoming) {
        const unsigned whole = find(item.node, kWhole);
        if (whole != kNoSlot) {
            if (strategy != kMergeNormal) erase(whole);
        } else if (strategy != kRemoveFromList) {
            append(item);
        }
        return;
    }
    if (incoming->empty()) return;
    const unsigned slot = componentSlot(item.node, item.component);
    const sc::Component* existing = componentAt(body().items, slot);
    if (!existing) {
        if (strategy != kRemoveFromList) append(item);
        return;
    }
    const sc::Component& current = *existing;
    const sc::ComponentPtr combined = strategy == kXORWithList    ? sc::symmetricDifference(current, *incoming)
                                      : strategy == kRemoveFromList ? sc::subtract(current, *incoming)
                                                                    : sc::unite(current, *incoming);
    if (combined->empty()) erase(slot);
    else own().items[slot].component = dvhost::handleOf(combined);
}

MStatus MSelectionList::merge(const MSelectionList& other, MergeStrategy strategy)
{
    DV_MAIN_THREAD_ONLY("MSelectionList::merge", MStatus::kFailure);
    if (strategy < kMergeNormal || strategy > kRemoveFromList) return MStatus::kInvalidParameter;
    if (&other == this) {
        const MSelectionList copy = other;
        return merge(copy, strategy);
    }
    for (const Item& item : other.body().items)
        if (!item.node.isNull()) mergeItem(item, strategy);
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
    if (!shape || !fits(*c, *shape)) return MStatus::kInvalidParameter;
    mergeItem({shape->object(), component}, strategy);
    return MStatus::kSuccess;
}

MStatus MSelectionList::toggle(const MDagPath& path, const MObject& component)
{
    return merge(path, component, kXORWithList);
}

bool MSelectionList::hasItem(const MObject& item, MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return find(item, kWhole) != kNoSlot;
}

bool MSelectionList::hasItem(const MDagPath& path, const MObject& component, MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    const sc::Component* wanted = componentOf(component);
    if (!wanted) return hasItem(path.node());
    const unsigned slot = componentSlot(path.node(), component);
    const sc::Component* have = componentAt(body().items, slot);
    return have && std::includes(have->elements().begin(), have->elements().end(), wanted->elements().begin(),
                                 wanted->elements().end());
}

bool MSelectionList::hasItemPartly(const MDagPath& path, const MObject& component, MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    const sc::Component* wanted = componentOf(component);
    if (!wanted) return holds(path.node());
    const unsigned slot = componentSlot(path.node(), component);
    const sc::Component* have = componentAt(body().items, slot);
    return have && std::any_of(wanted->elements().begin(), wanted->elements().end(),
                               [&](const sc::Element& e) { return have->contains(e); });
}

MStatus MSelectionList::getSelectionStrings(MStringArray& strings) const
{
    DV_MAIN_THREAD_ONLY("MSelectionList::getSelectionStrings", MStatus::kFailure);
    strings.clear();
    for (unsigned slot = 0; slot < body().items.size(); ++slot) {
        if (body().items[slot].node.isNull()) continue;
        MStringArray one;
        stringsAt(slot, one);
        for (unsigned int k = 0; k < one.length(); ++k) strings.append(one[k]);
    }
    return MStatus::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(unsigned int index, MStringArray& strings) const
{
    strings.clear();
    if (index >= length()) return MStatus::kInvalidParameter;
    return stringsAt(slotOf(index), strings);
}

MStatus MSelectionList::stringsAt(unsigned slot, MStringArray& strings) const
{
    DV_MAIN_THREAD_ONLY("MSelectionList::getSelectionStrings", MStatus::kFailure);
    strings.clear();
    const Item& item = body().items[slot];
    sc::Node* node = sc::nodeOf(item.node);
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

bool MSelectionList::operator==(const MSelectionList& other) const
{
    if (m_body == other.m_body) return true;
    if (length() != other.length()) return false;
    // Item by item, past the holes of either.
    const std::vector<Item>& mine = body().items;
    const std::vector<Item>& theirs = other.body().items;
    size_t j = 0;
    for (const Item& item : mine) {
        if (item.node.isNull()) continue;
        while (theirs[j].node.isNull()) ++j;
        if (!(item == theirs[j++])) return false;
    }
    return true;
}
