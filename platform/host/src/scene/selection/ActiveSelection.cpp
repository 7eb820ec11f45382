#include "scene/selection/ActiveSelection.h"

#include <algorithm>

#include "api/HandleAccess.h"
#include "api/selection/SelectionListAccess.h"
#include "core/Idle.h"
#include "core/Init.h"
#include "scene/dag/DagAccess.h"
#include "scene/events/Events.h"
#include "scene/Scene.h"

namespace dvhost::scene {
namespace {

MSelectionList g_active;
bool g_deletionPending = false; // a node left while selected; the event is owed

// Takes the node's items out of the active selection; true when it had any.
bool takeOutItemsOf(Node& node)
{
    const MObject object = node.object();
    if (!SelectionListAccess::lists(g_active, object)) return false;
    SelectionListAccess::takeOutAll(g_active, object);
    return true;
}

void dropDeleted(Node& node)
{
    if (takeOutItemsOf(node)) g_deletionPending = true;
}

InitHook hook(InitStage::Scene, [] {
    Scene::instance().addDeletionObserver(dropFromSelection);
    Scene::instance().addRemovalObserver(dropDeleted);
    idle::addHook(idle::Stage::Callbacks, [] {
        if (!g_deletionPending) return;
        g_deletionPending = false;
        events::fire("SelectionChanged");
    });
});

} // namespace

const MSelectionList& activeSelection() { return g_active; }

bool setActiveSelection(const MSelectionList& list)
{
    if (list == g_active) return false;
    g_active = list;
    events::fire("SelectionChanged");
    return true;
}

namespace {

bool isComponent(const MSelectionList& list, unsigned int i)
{
    MDagPath path;
    MObject component;
    return list.getDagPath(i, path, component) && !component.isNull();
}

bool alive(const MObject& object)
{
    const Node* node = nodeOf(object);
    return node && node->alive();
}

// Puts whole objects first from index `head` on, in order; none of them is selected now.
void putFirst(const std::vector<MObject>& nodes, unsigned head)
{
    std::vector<ItemPlace> places;
    for (unsigned i = 0; i < nodes.size(); ++i) places.push_back({head + i});
    SelectionListAccess::putBackWhole(g_active, nodes, places);
}

// Takes out `leaving` (whole objects), then puts `back` at their places and adds
// `added` (first from index `head` on, or at the end), each left out when
// deleted since. True when anything changed.
bool applyEdit(const std::vector<MObject>& leaving, const std::vector<MObject>& back,
               const std::vector<ItemPlace>& places, const std::vector<MObject>& added, bool addedFirst,
               unsigned head)
{
    const unsigned before = g_active.length();
    bool changed = false;
    for (const MObject& node : leaving) {
        if (!g_active.hasItem(node)) continue;
        SelectionListAccess::takeOutWhole(g_active, node);
        changed = true;
    }
    std::vector<MObject> returning;
    std::vector<ItemPlace> at;
    for (size_t i = 0; i < back.size(); ++i)
        if (alive(back[i]) && !g_active.hasItem(back[i])) {
            returning.push_back(back[i]);
            at.push_back(places[i]);
        }
    SelectionListAccess::putBackWhole(g_active, returning, at);
    std::vector<MObject> adding;
    for (const MObject& node : added)
        if (alive(node) && !g_active.hasItem(node)) adding.push_back(node);
    if (addedFirst) putFirst(adding, head);
    else
        for (const MObject& node : adding) g_active.add(node);
    return changed || g_active.length() != before;
}

MSelectionList::MergeStrategy strategyOf(MGlobal::ListAdjustment mode)
{
    return mode == MGlobal::kRemoveFromList ? MSelectionList::kRemoveFromList
           : mode == MGlobal::kXORWithList  ? MSelectionList::kXORWithList
                                            : MSelectionList::kMergeNormal;
}

// The components of `list` from `from` to `to` merged into the active
// selection, item by item.
std::vector<ComponentChange> mergeComponents(const MSelectionList& list, unsigned from, unsigned to,
                                             MGlobal::ListAdjustment mode)
{
    std::vector<ComponentChange> changes;
    for (unsigned int i = from; i < to; ++i) {
        MDagPath path;
        ComponentChange change;
        list.getDagPath(i, path, change.after);
        change.node = path.node();
        const auto before = SelectionListAccess::componentItem(g_active, change.node, change.after);
        g_active.merge(path, change.after, strategyOf(mode));
        const auto after = SelectionListAccess::componentItem(g_active, change.node, change.after);
        change.before = before ? before->component : MObject();
        change.after = after ? after->component : MObject();
        change.place = before ? before->place : after ? after->place : ItemPlace{};
        if (!sameComponents(change.before, change.after)) changes.push_back(change);
    }
    return changes;
}

// The components of `list` from `from` to `to` put first from index `head` on,
// each merged with its shape's item of that kind, which leaves its place; one
// already there with those elements stays.
std::vector<ComponentChange> componentsFirst(const MSelectionList& list, unsigned from, unsigned to, unsigned head)
{
    std::vector<ComponentChange> changes;
    for (unsigned int i = from; i < to; ++i) {
        MDagPath path;
        ComponentChange change;
        change.first = true;
        change.at = {head + i - from};
        list.getDagPath(i, path, change.after);
        change.node = path.node();
        const auto before = SelectionListAccess::componentItem(g_active, change.node, change.after);
        if (before) {
            MSelectionList merged; // the shape's one item of that kind: both sets of elements
            merged.add(path, change.after);
            merged.add(path, before->component);
            MDagPath shape;
            merged.getDagPath(0, shape, change.after);
            if (before->place.index == change.at.index && sameComponents(before->component, change.after)) continue;
            change.before = before->component;
            change.place = before->place;
            SelectionListAccess::takeOutComponent(g_active, change.node, before->component);
        }
        SelectionListAccess::putBackComponent(g_active, change.node, change.after, change.at);
        changes.push_back(change);
    }
    return changes;
}

void undoComponents(const std::vector<ComponentChange>& changes)
{
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
        if (!alive(c->node)) continue;
        if (c->first) {
            SelectionListAccess::takeOutComponent(g_active, c->node, c->after);
            if (!c->before.isNull()) SelectionListAccess::putBackComponent(g_active, c->node, c->before, c->place);
        } else if (c->after.isNull()) SelectionListAccess::putBackComponent(g_active, c->node, c->before, c->place);
        else if (c->before.isNull()) SelectionListAccess::takeOutComponent(g_active, c->node, c->after);
        else SelectionListAccess::setComponent(g_active, c->node, c->before);
    }
}

void redoComponents(const std::vector<ComponentChange>& changes)
{
    for (const ComponentChange& c : changes) {
        if (!alive(c.node)) continue;
        MDagPath path;
        if (c.first) {
            if (!c.before.isNull()) SelectionListAccess::takeOutComponent(g_active, c.node, c.before);
            SelectionListAccess::putBackComponent(g_active, c.node, c.after, c.at);
        } else if (c.before.isNull() && MDagPath::getAPathTo(c.node, path)) g_active.add(path, c.after);
        else if (c.after.isNull()) SelectionListAccess::takeOutComponent(g_active, c.node, c.before);
        else SelectionListAccess::setComponent(g_active, c.node, c.after);
    }
}

// True when the whole objects of `list` from `from` to `to` are selected in that
// order from index `head` on: putting them first there changes nothing.
bool firstAlready(const MSelectionList& list, unsigned from, unsigned to, unsigned head)
{
    for (unsigned int i = from; i < to; ++i) {
        MObject node;
        const auto place = list.getDependNode(i, node) ? SelectionListAccess::placeOfWhole(g_active, node) : std::nullopt;
        if (!place || place->index != head + i - from) return false;
    }
    return true;
}

// The whole objects of `list` from `from` to `to` applied to the active
// selection; added first, they go from index `head` on.
SelectionRun editWholes(const MSelectionList& list, unsigned from, unsigned to, MGlobal::ListAdjustment mode,
                        unsigned head)
{
    SelectionRun done;
    done.addedFirst = mode == MGlobal::kAddToHeadOfList;
    done.first = head;
    if (done.addedFirst && firstAlready(list, from, to, head)) return done;
    // Every place is taken before anything leaves: the undo puts them back by
    // the indices they had in the selection as it was.
    std::vector<std::pair<ItemPlace, MObject>> leaving;
    for (unsigned int i = from; i < to; ++i) {
        MObject node;
        if (!list.getDependNode(i, node)) continue;
        if (const auto place = SelectionListAccess::placeOfWhole(g_active, node)) {
            // Added first, one already selected moves: out from its place, then in first.
            if (mode != MGlobal::kAddToList) leaving.emplace_back(*place, node);
            if (mode == MGlobal::kAddToHeadOfList) done.added.push_back(node);
        } else if (mode != MGlobal::kRemoveFromList) {
            done.added.push_back(node);
        }
    }
    std::sort(leaving.begin(), leaving.end(), [](const auto& a, const auto& b) { return a.first.index < b.first.index; });
    for (const auto& [place, node] : leaving) {
        SelectionListAccess::takeOutWhole(g_active, node);
        done.removed.push_back(node);
        done.places.push_back(place);
    }
    if (done.addedFirst) putFirst(done.added, head);
    else
        for (const MObject& node : done.added) g_active.add(node);
    return done;
}

} // namespace

bool SelectionEdit::changed() const
{
    return std::any_of(runs.begin(), runs.end(), [](const SelectionRun& run) { return run.changed(); });
}

bool editSelectionInPlace(const MSelectionList& list, MGlobal::ListAdjustment mode, SelectionEdit* edit)
{
    if (mode == MGlobal::kReplaceList) return false;
    const unsigned length = list.length();
    std::vector<bool> component(length);
    for (unsigned int i = 0; i < length; ++i) component[i] = isComponent(list, i);
    // Runs of whole objects and of components, in the list's order: each item meets
    // what the items before it made, as in a merge of the whole list. Added
    // first, each run goes after those before it.
    SelectionEdit done;
    for (unsigned from = 0; from < length;) {
        unsigned to = from + 1;
        while (to < length && component[to] == component[from]) ++to;
        if (component[from]) {
            SelectionRun run;
            run.components = mode == MGlobal::kAddToHeadOfList ? componentsFirst(list, from, to, from)
                                                               : mergeComponents(list, from, to, mode);
            done.runs.push_back(std::move(run));
        } else {
            done.runs.push_back(editWholes(list, from, to, mode, from));
        }
        from = to;
    }
    if (done.changed()) events::fire("SelectionChanged");
    if (edit) *edit = std::move(done);
    return true;
}

void undoSelectionEdit(const SelectionEdit& edit)
{
    bool changed = false;
    for (auto run = edit.runs.rbegin(); run != edit.runs.rend(); ++run) {
        changed = applyEdit(run->added, run->removed, run->places, {}, false, 0) || changed;
        undoComponents(run->components);
        changed = changed || !run->components.empty();
    }
    if (changed) events::fire("SelectionChanged");
}

void redoSelectionEdit(const SelectionEdit& edit)
{
    bool changed = false;
    for (const SelectionRun& run : edit.runs) {
        changed = applyEdit(run.removed, {}, {}, run.added, run.addedFirst, run.first) || changed;
        redoComponents(run.components);
        changed = changed || !run.components.empty();
    }
    if (changed) events::fire("SelectionChanged");
}

void dropFromSelection(const std::vector<NodePtr>& nodes)
{
    // In place, looking up each leaving node: a deletion costs what it deletes,
    // not a pass over the selection. When as many selected nodes leave as there
    // are items (each has one at least), every item goes: the selection is
    // cleared at once (`file -new`, deleting all that is selected).
    const auto selected = std::count_if(nodes.begin(), nodes.end(),
                                        [](const NodePtr& node) { return SelectionListAccess::lists(g_active, node->object()); });
    if (selected == 0) return;
    if (static_cast<size_t>(selected) >= g_active.length()) g_active.clear();
    else
        for (const NodePtr& node : nodes) takeOutItemsOf(*node);
    events::fire("SelectionChanged");
}

} // namespace dvhost::scene
