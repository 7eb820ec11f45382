#include <maya/MSelectionList.h>

#include <algorithm>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"
#include "scene/geometry/Component.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/selection/SelectionNames.h"

namespace sc = dvhost::scene;

namespace {

const sc::Component* componentOf(const MObject& object) { return dvhost::objectAs<sc::Component>(dvhost::objectOf(object)); }

bool sameComponents(const MObject& a, const MObject& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const sc::Component* ca = componentOf(a);
    const sc::Component* cb = componentOf(b);
    return ca && cb && *ca == *cb;
}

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

} // namespace

bool MSelectionList::Item::operator==(const Item& other) const
{
    return node == other.node && sameComponents(component, other.component);
}

MSelectionList::MSelectionList(const MSelectionList& other)
{
    other.closeHoles();
    m_body = other.m_body;
}

MSelectionList& MSelectionList::operator=(const MSelectionList& other)
{
    other.closeHoles();
    m_body = other.m_body;
    return *this;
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

MStatus MSelectionList::clear()
{
    m_body.reset();
    return MStatus::kSuccess;
}

void MSelectionList::append(const Item& item)
{
    Body& b = own();
    Listing& listing = b.itemsOf[dvhost::objectOf(item.node).get()];
    ++listing.items;
    if (item.component.isNull()) listing.whole = static_cast<unsigned>(b.items.size());
    b.items.push_back(item);
}

void MSelectionList::erase(unsigned slot)
{
    Body& b = own();
    Item& item = b.items[slot];
    auto listing = b.itemsOf.find(dvhost::objectOf(item.node).get());
    if (listing != b.itemsOf.end()) {
        if (item.component.isNull()) listing->second.whole = kNoSlot;
        if (--listing->second.items == 0) b.itemsOf.erase(listing);
    }
    if (slot + 1 < b.items.size()) {
        item = Item{};
        b.holes.insert(std::lower_bound(b.holes.begin(), b.holes.end(), slot), slot);
        if (b.holes.size() * 2 > b.items.size()) closeHoles();
        return;
    }
    // The last item: the holes it leaves at the end go with it.
    b.items.pop_back();
    while (!b.holes.empty() && b.holes.back() + 1 == b.items.size()) {
        b.items.pop_back();
        b.holes.pop_back();
    }
}

unsigned MSelectionList::slotOf(unsigned index) const
{
    const std::vector<unsigned>& holes = body().holes;
    if (!holes.empty() && index >= holes.front()) closeHoles();
    return index;
}

unsigned MSelectionList::indexOf(unsigned slot) const
{
    const std::vector<unsigned>& holes = body().holes;
    return slot - static_cast<unsigned>(std::lower_bound(holes.begin(), holes.end(), slot) - holes.begin());
}

void MSelectionList::closeHoles() const
{
    if (!m_body || m_body->holes.empty()) return;
    Body& b = *m_body; // holes only in a body no copy shares
    unsigned to = b.holes.front();
    for (unsigned from = to; from < b.items.size(); ++from) {
        Item& item = b.items[from];
        if (item.node.isNull()) continue;
        if (item.component.isNull()) b.itemsOf[dvhost::objectOf(item.node).get()].whole = to;
        if (from != to) b.items[to] = std::move(item);
        ++to;
    }
    b.items.resize(to);
    b.holes.clear();
}

bool MSelectionList::listed(const MObject& node) const { return body().itemsOf.count(dvhost::objectOf(node).get()) != 0; }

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
    DV_MAIN_THREAD_ONLY("MSelectionList::getDependNode", MStatus::kFailure);
    node = MObject();
    if (index >= length()) return MStatus::kInvalidParameter;
    const Item& item = body().items[slotOf(index)];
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
    DV_MAIN_THREAD_ONLY("MSelectionList::getDagPath", MStatus::kFailure);
    path = MDagPath();
    component = MObject();
    if (index >= length()) return MStatus::kInvalidParameter;
    const Item& item = body().items[slotOf(index)];
    if (!sc::dagNodeOf(item.node)) return MStatus::kFailure; // a dependency node, or deleted
    MDagPath::getAPathTo(item.node, path);
    component = item.component;
    return MStatus::kSuccess;
}

void MSelectionList::mergeItem(const Item& item, MergeStrategy strategy)
{
    const sc::Component* incoming = componentOf(item.component);
    if (!listed(item.node)) {
        if (strategy != kRemoveFromList && !(incoming && incoming->empty())) append(item);
        return;
    }
    if (!incoming) {
        const unsigned whole = body().itemsOf.at(dvhost::objectOf(item.node).get()).whole;
        if (strategy == kMergeNormal) {
            if (whole == kNoSlot) append(item);
        } else if (whole != kNoSlot) {
            erase(whole);
        } else if (strategy == kXORWithList) {
            append(item);
        }
        return;
    }
    if (incoming->empty()) return;
    // The component item of the same shape and kind, if any.
    const std::vector<Item>& items = body().items;
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& existing) {
        const sc::Component* c = componentOf(existing.component);
        return existing.node == item.node && c && c->kind() == incoming->kind();
    });
    if (it == items.end()) {
        if (strategy != kRemoveFromList) append(item);
        return;
    }
    const auto slot = static_cast<unsigned>(it - items.begin());
    const sc::Component& current = *componentOf(it->component);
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
    const auto& itemsOf = body().itemsOf;
    const auto listing = itemsOf.find(dvhost::objectOf(item).get());
    return listing != itemsOf.end() && listing->second.whole != kNoSlot;
}

bool MSelectionList::hasItem(const MDagPath& path, const MObject& component, MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    const MObject node = path.node();
    if (node.isNull()) return false; // would match the holes
    const sc::Component* wanted = componentOf(component);
    for (const Item& item : body().items) {
        if (item.node != node) continue;
        if (!wanted) {
            if (item.component.isNull()) return true;
            continue;
        }
        const sc::Component* have = componentOf(item.component);
        if (have && have->kind() == wanted->kind() &&
            std::includes(have->elements().begin(), have->elements().end(), wanted->elements().begin(),
                          wanted->elements().end()))
            return true;
    }
    return false;
}

bool MSelectionList::hasItemPartly(const MDagPath& path, const MObject& component, MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    const MObject node = path.node();
    if (node.isNull()) return false; // would match the holes
    const sc::Component* wanted = componentOf(component);
    for (const Item& item : body().items) {
        if (item.node != node) continue;
        if (!wanted) return true;
        const sc::Component* have = componentOf(item.component);
        if (!have || have->kind() != wanted->kind()) continue;
        for (const sc::Element& e : wanted->elements())
            if (have->contains(e)) return true;
    }
    return false;
}

MStatus MSelectionList::getSelectionStrings(MStringArray& strings) const
{
    DV_MAIN_THREAD_ONLY("MSelectionList::getSelectionStrings", MStatus::kFailure);
    strings.clear();
    for (unsigned int i = 0; i < length(); ++i) {
        MStringArray one;
        getSelectionStrings(i, one);
        for (unsigned int k = 0; k < one.length(); ++k) strings.append(one[k]);
    }
    return MStatus::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(unsigned int index, MStringArray& strings) const
{
    DV_MAIN_THREAD_ONLY("MSelectionList::getSelectionStrings", MStatus::kFailure);
    strings.clear();
    if (index >= length()) return MStatus::kInvalidParameter;
    const Item& item = body().items[slotOf(index)];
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
    closeHoles();
    other.closeHoles();
    return body().items == other.body().items;
}
