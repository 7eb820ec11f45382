#pragma once
// Undo entries of the scene's edits (createNode, delete, rename, setAttr,
// connectAttr, disconnectAttr and the edits of other commands built on them).
//
// Every undo entry of the host (these, the DAG commands' in DagUndo.h) holds the
// nodes it edits, not their names or ids: the node stays alive for the entry,
// and an undone deletion or creation brings back that same node, so later
// entries still find it. An entry whose node is no longer in the scene reports
// it (inScene) and changes nothing of that node.

#include <string>
#include <unordered_set>
#include <vector>

#include <maya/MSelectionList.h>

#include "core/Messages.h"
#include "scene/SceneError.h"
#include "scene/values/Data.h"
#include "scene/nodes/Node.h"
#include "scene/values/SavedValues.h"
#include "undo/UndoEntry.h"

namespace dvhost::scene {

// The node an entry holds, while it is in the scene; otherwise SceneError naming it.
Node& inScene(const NodePtr& node);

// Runs one step of an undo or redo; a step that no longer applies is reported
// (a warning after the label), not fatal: the entry goes on with its other steps.
template <class Step>
void attempt(const std::string& label, Step step)
{
    try {
        step();
    } catch (const SceneError& e) {
        messages::warning(label + ": " + e.what());
    }
}

// An entry holding nodes depends on the plug-ins of their types: unloading one
// flushes the entry first, so no entry outlives the type of a node it holds.
class NodeEntry : public UndoEntry {
public:
    bool dependsOn(const Plugin& plugin) const override;

protected:
    // Call for every node the entry holds (null is ignored).
    void hold(const NodePtr& node);

private:
    std::vector<const Plugin*> m_plugins;
};

// The nodes a deletion took out of the scene, kept so that its undo brings
// the same nodes back. When the record goes, so do they (a plug-in node's own
// object is deleted then, while its plug-in is still loaded).
class KeptNodes {
public:
    KeptNodes() = default;
    KeptNodes(KeptNodes&& other) noexcept : m_nodes(std::move(other.m_nodes)), m_index(std::move(other.m_index)) {}
    KeptNodes& operator=(KeptNodes&& other) noexcept;
    ~KeptNodes() { release(); }

    void keep(NodePtr node);
    bool holds(const NodePtr& node) const { return m_index.count(node.get()) != 0; }
    void release();

private:
    std::vector<NodePtr> m_nodes; // released in the order kept
    std::unordered_set<const Node*> m_index; // the same nodes, for lookup
};

// What is needed to bring deleted nodes back: each node (parents before their
// children) with its values, the connections they had and the selection before
// the deletion.
struct DeletionRecord {
    struct NodeRecord {
        NodePtr node;
        std::string type;
        std::string name;
        NodePtr parent; // null: the world, or no parent (DG nodes)
        size_t childIndex = 0;
        bool isDefault = false;
        std::vector<SavedValue> values;
    };
    struct Link {
        NodePtr source;
        std::string sourcePath;
        NodePtr destination;
        std::string destinationPath;
    };
    std::vector<NodeRecord> nodes;
    std::vector<Link> links;
    MSelectionList selection;
    KeptNodes kept; // the nodes themselves while they are deleted
};

// Records the nodes and everything below them (DAG), the conversion nodes between
// them and other plugs (UnitConversion.h), and the active selection.
DeletionRecord recordDeletion(const std::vector<Node*>& roots);
// Deletes the recorded nodes that still exist, keeping them in the record. The
// selection drops them first, in one change, while they are still alive.
void deleteRecorded(DeletionRecord& record);
// Brings the recorded nodes back (the same nodes where the record kept them),
// with their values and connections, and selects what was selected.
void restoreRecorded(DeletionRecord& record);
// Makes recorded links again (the undo of a deletion, of an attribute taken off
// its node). A link already there counts as made. One that can no longer be made
// (an end gone, its destination fed from elsewhere since, a cycle) is reported and
// the others are still made: nothing linked since is replaced.
void relinkRecorded(const std::vector<DeletionRecord::Link>& links);

UndoEntryPtr deletionUndo(DeletionRecord record, std::string label);
// Undo deletes the nodes (and what is below them), redo brings the same nodes back.
UndoEntryPtr creationUndo(std::vector<NodePtr> nodes, std::string label);
UndoEntryPtr renameUndo(NodePtr node, std::string before, std::string after, std::string label);

struct ValueChange {
    NodePtr node;
    std::string path; // exact plug path, short names
    std::vector<DataValue> before;
    std::vector<DataValue> after;
};
UndoEntryPtr valuesUndo(std::vector<ValueChange> changes, std::string label);

// A plug locked or unlocked (setAttr -l).
struct LockChange {
    NodePtr node;
    std::string path; // exact plug path, short names
    bool before = false;
    bool after = false;
};
UndoEntryPtr locksUndo(std::vector<LockChange> changes, std::string label);

struct LinkChange {
    DeletionRecord::Link link;
    bool made = true; // false: the connection was broken
    // For a connection made: the destination's values before, which undo puts back.
    std::vector<DataValue> destinationBefore;
};
DeletionRecord::Link linkOf(const Connection& connection);
UndoEntryPtr connectionUndo(std::vector<LinkChange> changes, std::string label);

// Connects the plugs (with force, the destination's other inputs are broken first)
// and answers the entry that takes it all back. Throws SceneError as connect does,
// and for a destination that is not unlocked (checkUnlocked); nothing changes then.
// An angle and a plain number are linked through a conversion node
// (UnitConversion.h); a conversion node whose output the force replaces goes.
UndoEntryPtr connectRecorded(const PlugRef& source, const PlugRef& destination, bool force, std::string label);
// Breaks the connection and answers the entry that makes it again. Throws
// SceneError when the source does not feed the destination. For two plugs a
// conversion node stands between, the node's output link breaks; a conversion
// node left converting for nobody (convertsNothing) goes, with its other links.
UndoEntryPtr disconnectRecorded(const PlugRef& source, const PlugRef& destination, std::string label);

} // namespace dvhost::scene
