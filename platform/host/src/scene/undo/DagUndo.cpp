#include "scene/undo/DagUndo.h"

#include "api/HandleAccess.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/dag/TransformNode.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/selection/ActiveSelection.h"

namespace dvhost::scene {

namespace {

// The node of the handle; null when it is not a node.
NodePtr heldNode(const MObject& handle)
{
    const std::shared_ptr<Object>& object = dvhost::objectOf(handle);
    return object && object->asNode() ? std::static_pointer_cast<Node>(object) : nullptr;
}

// The node of the list's item; null when it is not a node.
NodePtr nodeOfItem(const MSelectionList& list, unsigned int index)
{
    MObject item;
    list.getDependNode(index, item);
    return heldNode(item);
}

MSelectionList withoutDeleted(const MSelectionList& list)
{
    MSelectionList kept = list;
    for (unsigned int i = kept.length(); i-- > 0;)
        if (NodePtr node = nodeOfItem(kept, i); !node || !node->alive()) kept.remove(i);
    return kept;
}

} // namespace

// Both lists hold only live nodes: the active selection drops a node as it leaves
// the scene, and a command selects only nodes it found.
SelectionUndo::SelectionUndo(MSelectionList before, MSelectionList after)
    : m_before{std::move(before), Scene::instance().layoutChanges()},
      m_after{std::move(after), Scene::instance().layoutChanges()}
{
}

bool SelectionUndo::dependsOn(const Plugin& plugin) const
{
    // Asked only when a plug-in unloads: a pass over both lists then, none per record.
    const auto made = [&plugin](const MObject& item) {
        const NodePtr node = heldNode(item);
        return node && node->type().plugin() == &plugin;
    };
    return SelectionListAccess::anyNode(m_before.list, made) || SelectionListAccess::anyNode(m_after.list, made);
}

void SelectionUndo::putBack(Kept& kept)
{
    // No node leaves the scene without a change of its layout.
    const unsigned long now = Scene::instance().layoutChanges();
    if (now == kept.allAlive) {
        setActiveSelection(kept.list);
        return;
    }
    const MSelectionList alive = withoutDeleted(kept.list);
    if (alive.length() == kept.list.length()) kept.allAlive = now;
    setActiveSelection(alive);
}

TransformUndo::TransformUndo(std::vector<Change> changes) : m_changes(std::move(changes))
{
    for (const Change& c : m_changes) hold(c.node);
}

PointsUndo::PointsUndo(std::vector<Change> changes) : m_changes(std::move(changes))
{
    for (const Change& c : m_changes) hold(c.shape);
}

ParentUndo::ParentUndo(std::vector<Change> changes) : m_changes(std::move(changes))
{
    for (const Change& c : m_changes) {
        hold(c.node);
        hold(c.before.parent);
        hold(c.after.parent);
    }
}


SelectionEditUndo::SelectionEditUndo(SelectionEdit edit) : m_edit(std::move(edit))
{
    for (const SelectionRun& run : m_edit.runs) {
        for (const std::vector<MObject>* nodes : {&run.removed, &run.added})
            for (const MObject& object : *nodes) hold(heldNode(object));
        for (const ComponentChange& change : run.components) hold(heldNode(change.node));
    }
}

void TransformUndo::undo()
{
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) writeTransformation(inScene(it->node), it->before);
}

void TransformUndo::redo()
{
    for (const Change& c : m_changes) writeTransformation(inScene(c.node), c.after);
}

void PointsUndo::apply(bool after)
{
    for (const Change& c : m_changes) {
        GeometryShape* shape = asGeometryShape(&inScene(c.shape));
        if (!shape) throw SceneError("\"" + c.shape->name() + "\" is no longer a shape with points");
        std::vector<MPoint>& points = shape->points();
        const std::vector<MPoint>& values = after ? c.after : c.before;
        for (size_t k = 0; k < c.indices.size(); ++k)
            if (c.indices[k] < points.size()) points[c.indices[k]] = values[k];
        shape->pointsChanged();
    }
}

void PointsUndo::undo() { apply(false); }
void PointsUndo::redo() { apply(true); }

Node& ParentUndo::reparented(const Change& change, const Place& place)
{
    Node& node = inScene(change.node);
    Scene::instance().reparent(node, place.parent ? &inScene(place.parent) : nullptr);
    if (change.transform) writeTransformation(node, place.values);
    return node;
}

void ParentUndo::undo()
{
    // Every place was taken before any node moved: back among their old siblings
    // lowest place first, so each finds those before it in place (put back one by
    // one in reverse, a node would land after a sibling that left with it).
    std::vector<std::pair<size_t, Node*>> places;
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) places.emplace_back(it->before.index, &reparented(*it, it->before));
    Scene::instance().setChildIndices(std::move(places));
}

void ParentUndo::redo()
{
    for (const Change& c : m_changes) Scene::instance().setChildIndex(reparented(c, c.after), c.after.index);
}

} // namespace dvhost::scene
