#pragma once
// Undo entries of the scene's edits (createNode, delete, rename, setAttr,
// connectAttr, disconnectAttr and the edits of other commands built on them).
// Entries refer to nodes by id (Node::id), so they stay valid when an undo brings
// a deleted node back. An entry whose node is gone reports a warning and skips it.

#include <string>
#include <unordered_map>
#include <vector>

#include <maya/MSelectionList.h>

#include "scene/values/Data.h"
#include "scene/nodes/Node.h"
#include "scene/values/SavedValues.h"
#include "undo/UndoEntry.h"

namespace dvhost::scene {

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
    // The kept node of that id, or null.
    NodePtr find(unsigned long id) const;
    void release();

private:
    std::vector<NodePtr> m_nodes; // released in the order kept
    std::unordered_map<unsigned long, size_t> m_index; // by node id
};

// What is needed to bring deleted nodes back: each node (parents before their
// children) with its values, the connections they had and the selection before
// the deletion.
struct DeletionRecord {
    struct NodeRecord {
        unsigned long id = 0;
        std::string type;
        std::string name;
        unsigned long parentId = 0; // 0: the world, or no parent (DG nodes)
        size_t childIndex = 0;
        bool isDefault = false;
        std::vector<SavedValue> values;
    };
    struct Link {
        unsigned long sourceId = 0;
        std::string sourcePath;
        unsigned long destinationId = 0;
        std::string destinationPath;
    };
    std::vector<NodeRecord> nodes;
    std::vector<Link> links;
    MSelectionList selection;
    std::vector<const Plugin*> plugins; // the plug-ins whose node types are among them, each once
    KeptNodes kept; // the nodes themselves while they are deleted
};

// Records the nodes and everything below them (DAG), the conversion nodes between
// them and other plugs (UnitConversion.h), and the active selection.
DeletionRecord recordDeletion(const std::vector<Node*>& roots);
// Deletes the recorded nodes that still exist, keeping them in the record. The
// selection drops them first, in one change, while they are still alive.
void deleteRecorded(DeletionRecord& record);
// Brings the recorded nodes back under their ids (the same nodes where the record
// kept them), with their values and connections, and selects what was selected.
void restoreRecorded(DeletionRecord& record);

UndoEntryPtr deletionUndo(DeletionRecord record, std::string label);
UndoEntryPtr creationUndo(std::vector<unsigned long> ids, std::string label);
UndoEntryPtr renameUndo(unsigned long id, std::string before, std::string after, std::string label);

struct ValueChange {
    unsigned long nodeId = 0;
    std::string path; // exact plug path, short names
    std::vector<DataValue> before;
    std::vector<DataValue> after;
};
UndoEntryPtr valuesUndo(std::vector<ValueChange> changes, std::string label);

// A plug locked or unlocked (setAttr -l).
struct LockChange {
    unsigned long nodeId = 0;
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
// and answers the entry that takes it all back. Throws SceneError as connect does.
// An angle and a plain number are linked through a conversion node
// (UnitConversion.h); a conversion node whose output the force replaces goes.
UndoEntryPtr connectRecorded(const PlugRef& source, const PlugRef& destination, bool force, std::string label);
// Breaks the connection and answers the entry that makes it again. Throws
// SceneError when the source does not feed the destination. For two plugs a
// conversion node stands between, that node goes, with both its links.
UndoEntryPtr disconnectRecorded(const PlugRef& source, const PlugRef& destination, std::string label);

} // namespace dvhost::scene
