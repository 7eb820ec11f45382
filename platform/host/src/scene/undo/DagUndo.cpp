#include "scene/undo/DagUndo.h"

#include "scene/Scene.h"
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

SelectionEditUndo::SelectionEditUndo(const SelectionEdit& edit) : m_added(edit.added), m_places(edit.places)
{
    for (const MObject& object : edit.objects)
        if (const Node* node = objectAs<Node>(object.impl())) m_names.push_back(node->name());
}

void SelectionEditUndo::putIn() const
{
    if (m_added) {
        editSelectionInPlace(selectionFromNames(m_names), MGlobal::kAddToList);
        return;
    }
    // Back at their places; one deleted since is left out.
    std::vector<MObject> objects;
    std::vector<unsigned> places;
    for (size_t i = 0; i < m_names.size(); ++i)
        if (Node* node = Scene::instance().find(m_names[i])) {
            objects.push_back(node->object());
            places.push_back(m_places[i]);
        }
    reinsertIntoSelection(objects, places);
}

void SelectionEditUndo::takeOut() const { editSelectionInPlace(selectionFromNames(m_names), MGlobal::kRemoveFromList); }

void SelectionEditUndo::undo()
{
    if (m_added) takeOut();
    else putIn();
}

void SelectionEditUndo::redo()
{
    if (m_added) putIn();
    else takeOut();
}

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

void CreationUndo::undo() { Scene::instance().deleteNode(existing(m_node)); }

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
