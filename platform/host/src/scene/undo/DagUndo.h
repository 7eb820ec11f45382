#pragma once
// Undo entries of the DAG commands. They find their nodes by name when they run,
// so an entry still applies after an earlier entry's undo deleted a node and its
// redo made it again under the same name. A node that is gone is reported by
// throwing SceneError, naming it.

#include <functional>
#include <string>
#include <vector>

#include <maya/MPoint.h>
#include <maya/MSelectionList.h>
#include <maya/MTransformationMatrix.h>

#include "scene/nodes/Node.h"
#include "scene/selection/ActiveSelection.h"
#include "undo/UndoEntry.h"

namespace dvhost::scene {

// The active selection as names, and back.
std::vector<std::string> selectionNames(const MSelectionList& list);
MSelectionList selectionFromNames(const std::vector<std::string>& names);

class SelectionUndo : public UndoEntry {
public:
    SelectionUndo(std::vector<std::string> before, std::vector<std::string> after)
        : m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override;
    void redo() override;
    std::string label() const override { return "select"; }

private:
    std::vector<std::string> m_before, m_after;
};

// An in-place edit of the selection (whole objects added or taken out): its undo
// and redo touch only what it changed.
class SelectionEditUndo : public UndoEntry {
public:
    explicit SelectionEditUndo(const SelectionEdit& edit);
    void undo() override;
    void redo() override;
    std::string label() const override { return "select"; }

private:
    void putIn() const;
    void takeOut() const;

    bool m_added;
    std::vector<std::string> m_names;
    std::vector<unsigned> m_places; // taken out: where each was
};

// Transform values before and after an edit, per node.
class TransformUndo : public UndoEntry {
public:
    struct Change {
        std::string node;
        MTransformationMatrix before, after;
    };
    explicit TransformUndo(std::vector<Change> changes) : m_changes(std::move(changes)) {}
    void undo() override;
    void redo() override;
    std::string label() const override { return "transform"; }
    // Commands fill in the after values once their edit is done.
    std::vector<Change>& changes() { return m_changes; }

private:
    std::vector<Change> m_changes;
};

// Object-space points of shapes before and after an edit.
class PointsUndo : public UndoEntry {
public:
    struct Change {
        std::string shape;
        std::vector<size_t> indices;
        std::vector<MPoint> before, after;
    };
    explicit PointsUndo(std::vector<Change> changes) : m_changes(std::move(changes)) {}
    void undo() override;
    void redo() override;
    std::string label() const override { return "points"; }
    std::vector<Change>& changes() { return m_changes; }

private:
    void apply(bool after);
    std::vector<Change> m_changes;
};

// A node the command made: undo deletes it (and what is below it); redo makes it
// again with `create`, which gives it the same name while the name is free.
class CreationUndo : public UndoEntry {
public:
    CreationUndo(std::string node, std::function<void()> create) : m_node(std::move(node)), m_create(std::move(create))
    {
    }
    void undo() override;
    void redo() override { m_create(); }
    std::string label() const override { return "create " + m_node; }

private:
    std::string m_node;
    std::function<void()> m_create;
};

// A reparenting: parent, place among the siblings and transform values, before and after.
class ParentUndo : public UndoEntry {
public:
    struct Place {
        std::string parent; // "" for the world
        size_t index = 0;
        MTransformationMatrix values;
    };
    struct Change {
        std::string node;
        bool transform = true;
        Place before, after;
    };
    explicit ParentUndo(std::vector<Change> changes) : m_changes(std::move(changes)) {}
    void undo() override;
    void redo() override;
    std::string label() const override { return "parent"; }

private:
    void apply(const Change& change, const Place& place);
    std::vector<Change> m_changes;
};

// The node of that name, or SceneError("... no longer exists").
Node& existing(const std::string& name);

} // namespace dvhost::scene
