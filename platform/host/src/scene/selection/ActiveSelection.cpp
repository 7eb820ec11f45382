#include "scene/selection/ActiveSelection.h"

#include <unordered_set>

#include "api/HandleAccess.h"
#include "core/Idle.h"
#include "core/Init.h"
#include "scene/events/Events.h"
#include "scene/Scene.h"

namespace dvhost::scene {
namespace {

MSelectionList g_active;
bool g_deletionPending = false; // a node left while selected; the event is owed

void dropDeleted(Node& node)
{
    const MObject object = node.object();
    bool dropped = false;
    for (unsigned int i = g_active.length(); i-- > 0;) {
        MObject item;
        g_active.getDependNode(i, item);
        if (item == object) {
            g_active.remove(i);
            dropped = true;
        }
    }
    g_deletionPending = g_deletionPending || dropped;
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

bool addNewObjectsToSelection(const MSelectionList& list)
{
    if (list.isEmpty()) return false;
    for (unsigned int i = 0; i < list.length(); ++i) {
        MDagPath path;
        MObject component;
        MObject node;
        list.getDependNode(i, node);
        if (list.getDagPath(i, path, component) && !component.isNull()) return false;
        if (g_active.hasItem(node)) return false;
    }
    g_active.merge(list, MSelectionList::kMergeNormal);
    events::fire("SelectionChanged");
    return true;
}

void dropFromSelection(const std::vector<NodePtr>& nodes)
{
    if (g_active.length() == 0) return;
    std::unordered_set<const Object*> leaving;
    for (const NodePtr& node : nodes) leaving.insert(node.get());
    MSelectionList kept = g_active;
    for (unsigned int i = kept.length(); i-- > 0;) {
        MObject item;
        kept.getDependNode(i, item);
        if (leaving.count(dvhost::objectOf(item).get())) kept.remove(i);
    }
    setActiveSelection(kept);
}

MSelectionList adjustedSelection(const MSelectionList& current, const MSelectionList& list,
                                 MGlobal::ListAdjustment mode)
{
    MSelectionList result = current;
    switch (mode) {
    case MGlobal::kReplaceList: return list;
    case MGlobal::kAddToList: result.merge(list, MSelectionList::kMergeNormal); break;
    case MGlobal::kRemoveFromList: result.merge(list, MSelectionList::kRemoveFromList); break;
    case MGlobal::kXORWithList: result.merge(list, MSelectionList::kXORWithList); break;
    case MGlobal::kAddToHeadOfList: {
        result = list;
        result.merge(current, MSelectionList::kMergeNormal);
        break;
    }
    }
    return result;
}

} // namespace dvhost::scene
