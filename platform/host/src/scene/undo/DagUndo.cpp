#include "scene/undo/DagUndo.h"

#include "scene/Scene.h"
#include "scene/undo/EditUndo.h"
#include "scene/SceneError.h"
#include "scene/dag/TransformNode.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/selection/ActiveSelection.h"
#include "scene/selection/SelectionNames.h"

namespace dvhost::scene {

Node& existing(const std::string& name)
{
    Node* node = Scene::instance().find(name);
    if (!node) throw SceneError("\"" + name + "\" no longer exists; its change cannot be undone or redone");
    return *node;
}

std::vector<std::string> selectionNames(const MSelectionList& list)
{
    MStringArray strings;
    list.getSelectionStrings(strings);
    std::vector<std::string> names;
    for (unsigned int i = 0; i < strings.length(); ++i) names.push_back(strings[i].str());
    return names;
}

MSelectionList selectionFromNames(const std::vector<std::string>& names)
{
    // Names of objects deleted since are left out: the rest of the selection still comes back.
    MSelectionList list;
    for (const std::string& name : names) {
        std::string error;
        addByName(list, name, error);
    }
    return list;
}

void SelectionUndo::undo() { setActiveSelection(selectionFromNames(m_before)); }
void SelectionUndo::redo() { setActiveSelection(selectionFromNames(m_after)); }

void TransformUndo::undo()
{
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) writeTransformation(existing(it->node), it->before);
}

void TransformUndo::redo()
{
    for (const Change& c : m_changes) writeTransformation(existing(c.node), c.after);
}

void PointsUndo::apply(bool after)
{
    for (const Change& c : m_changes) {
        GeometryShape* shape = asGeometryShape(&existing(c.shape));
        if (!shape) throw SceneError("\"" + c.shape + "\" is no longer a shape with points");
        std::vector<MPoint>& points = shape->points();
        const std::vector<MPoint>& values = after ? c.after : c.before;
        for (size_t k = 0; k < c.indices.size(); ++k)
            if (c.indices[k] < points.size()) points[c.indices[k]] = values[k];
        shape->pointsChanged();
    }
}

void PointsUndo::undo() { apply(false); }
void PointsUndo::redo() { apply(true); }

void CreationUndo::undo()
{
    // As delete does it: what exists only for the node (a history node) goes with it.
    DeletionRecord record = recordDeletion({&existing(m_node)});
    deleteRecorded(record);
}

void ParentUndo::apply(const Change& change, const Place& place)
{
    Scene& scene = Scene::instance();
    Node& node = existing(change.node);
    scene.reparent(node, place.parent.empty() ? nullptr : &existing(place.parent));
    scene.setChildIndex(node, place.index);
    if (change.transform) writeTransformation(node, place.values);
}

void ParentUndo::undo()
{
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) apply(*it, it->before);
}

void ParentUndo::redo()
{
    for (const Change& c : m_changes) apply(c, c.after);
}

} // namespace dvhost::scene
