#pragma once
// Undo entries of the DAG commands. Like every entry of the host (EditUndo.h)
// they hold the nodes they edit; a node that is no longer in the scene is
// reported by throwing SceneError, naming it. A node a command made is undone
// and redone by creationUndo (EditUndo.h), which brings back the same node.

#include <string>
#include <vector>

#include <maya/MPoint.h>
#include <maya/MSelectionList.h>
#include <maya/MTransformationMatrix.h>

#include "scene/nodes/Node.h"
#include "scene/selection/ActiveSelection.h"
#include "scene/undo/EditUndo.h"

namespace dvhost::scene {

// The active selection before and after; items of nodes deleted since are left
// out when it is put back, the rest of the selection still comes back. The lists
// are copies that share the selection's items, so recording one costs nothing
// per item; putting one back looks for deleted nodes only when a node may have
// left the scene since it last held none.
class SelectionUndo : public UndoEntry {
public:
    SelectionUndo(MSelectionList before, MSelectionList after);
    void undo() override { putBack(m_before); }
    void redo() override { putBack(m_after); }
    std::string label() const override { return "select"; }
    bool dependsOn(const Plugin& plugin) const override;

private:
    struct Kept {
        MSelectionList list;
        unsigned long allAlive; // the scene's layoutChanges() when every node of the list was last seen alive
    };
    void putBack(Kept& kept);
    Kept m_before, m_after;
};

// An in-place edit of the selection (whole objects added, taken out or toggled):
// its undo and redo touch only what it changed.
class SelectionEditUndo : public NodeEntry {
public:
    explicit SelectionEditUndo(SelectionEdit edit);
    void undo() override { undoSelectionEdit(m_edit); }
    void redo() override { redoSelectionEdit(m_edit); }
    std::string label() const override { return "select"; }

private:
    SelectionEdit m_edit;
};

// Transform values before and after an edit, per node.
class TransformUndo : public NodeEntry {
public:
    struct Change {
        NodePtr node;
        MTransformationMatrix before, after;
    };
    explicit TransformUndo(std::vector<Change> changes);
    void undo() override;
    void redo() override;
    std::string label() const override { return "transform"; }
    // Commands fill in the after values once their edit is done.
    std::vector<Change>& changes() { return m_changes; }

private:
    std::vector<Change> m_changes;
};

// Object-space points of shapes before and after an edit.
class PointsUndo : public NodeEntry {
public:
    struct Change {
        NodePtr shape;
        std::vector<size_t> indices;
        std::vector<MPoint> before, after;
    };
    explicit PointsUndo(std::vector<Change> changes);
    void undo() override;
    void redo() override;
    std::string label() const override { return "points"; }
    std::vector<Change>& changes() { return m_changes; }

private:
    void apply(bool after);
    std::vector<Change> m_changes;
};

// A reparenting: parent, place among the siblings and transform values, before and after.
class ParentUndo : public NodeEntry {
public:
    struct Place {
        NodePtr parent; // null for the world
        size_t index = 0;
        MTransformationMatrix values;
    };
    struct Change {
        NodePtr node;
        bool transform = true;
        Place before, after;
    };
    explicit ParentUndo(std::vector<Change> changes);
    void undo() override;
    void redo() override;
    std::string label() const override { return "parent"; }

private:
    // Under the place's parent with its values; the node.
    static Node& reparented(const Change& change, const Place& place);
    std::vector<Change> m_changes;
};

} // namespace dvhost::scene
