/*
 * Adds DAG node creation and reparenting to the operation queue used by MDGModifier, so these
 * steps run and undo in order with the others. Creation goes through queueCreate with its DAG flag
 * set, while reparenting queues its own closure and undo entry.
 */
#include <maya/MDagModifier.h>

#include <algorithm>

#include "core/MainThread.h"
#include "core/Messages.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "api/Bridge.h"
#include "api/dependency/ModifierOperations.h"
#include "scene/undo/DagUndo.h"

using namespace dvhost::scene;

MObject MDagModifier::createNode(const MString& type, const MObject& parent, MStatus* status)
{
    return queueCreate(type, nullptr, true, parent, status);
}

MObject MDagModifier::createNode(const MTypeId& typeId, const MObject& parent, MStatus* status)
{
    return queueCreate(MString(), &typeId, true, parent, status);
}

MStatus MDagModifier::reparentNode(const MObject& node, const MObject& newParent)
{
    DV_MAIN_THREAD_ONLY("MDagModifier::reparentNode", MStatus::kFailure);
    auto dagNode = [](const MObject& object) {
        NodePtr n = usableNode(object);
        return n && n->isDag() ? n : nullptr;
    };
    NodePtr child = dagNode(node);
    NodePtr parent = newParent.isNull() ? nullptr : dagNode(newParent);
    // A null newParent means the world, but a non-null one that is not a usable DAG node is an
    // error.
    if (!child || (!newParent.isNull() && !parent)) {
        dvhost::messages::error("MDagModifier::reparentNode: the node and the new parent must be DAG nodes in the scene");
        return MStatus::kInvalidParameter;
    }
    operations().add("reparent a DAG node", [child, parent](std::vector<dvhost::UndoEntryPtr>& done) {
        // Checked again at run time, since either node may have been deleted after queueing.
        if (!child->alive() || (parent && !parent->alive())) throw SceneError("the node or its new parent is not in the scene");
        Scene& scene = Scene::instance();
        auto place = [&](const Node& n) {
            // The world is stored as a null parent. The child index is kept too, so the position
            // among siblings is recorded.
            return ParentUndo::Place{n.parent()->isWorld() ? nullptr : scene.shared(*n.parent()), n.childIndex(), {}};
        };
        ParentUndo::Change change{child, false, place(*child), {}};
        scene.reparent(*child, parent.get());
        // Both places read the node's current parent, so one is taken before the move and one
        // after it.
        change.after = place(*child);
        done.push_back(std::make_unique<ParentUndo>(std::vector<ParentUndo::Change>{change}));
    });
    return MStatus::kSuccess;
}
