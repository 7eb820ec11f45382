#pragma once
// Undo entries of the scene's edits (createNode, delete, rename, setAttr,
// connectAttr, disconnectAttr and the edits of other commands built on them).
// Entries refer to nodes by id (Node::id), so they stay valid when an undo brings
// a deleted node back. An entry whose node is gone reports a warning and skips it.

#include <string>
#include <vector>

#include "scene/Data.h"
#include "scene/Node.h"
#include "scene/SavedValues.h"
#include "undo/UndoEntry.h"

namespace dvhost::scene {

// What is needed to bring deleted nodes back: each node (parents before their
// children) with its values, and the connections they had.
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
    const Plugin* plugin = nullptr; // the first plug-in whose node type is among them
};

// Records the nodes and everything below them (DAG), then nothing else.
DeletionRecord recordDeletion(const std::vector<Node*>& roots);
// Deletes the recorded nodes that still exist.
void deleteRecorded(const DeletionRecord& record);
// Brings the recorded nodes back under their ids, with their values and connections.
void restoreRecorded(const DeletionRecord& record);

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

struct LinkChange {
    DeletionRecord::Link link;
    bool made = true; // false: the connection was broken
    // For a connection made: the destination's values before, which undo puts back.
    std::vector<DataValue> destinationBefore;
};
DeletionRecord::Link linkOf(const Connection& connection);
UndoEntryPtr connectionUndo(std::vector<LinkChange> changes, std::string label);

} // namespace dvhost::scene
