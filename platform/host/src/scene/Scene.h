#pragma once
// The scene: every node in creation order, their unique names, and the DAG
// hierarchy under the world root. One per process (Scene::instance()).
//
// Names: letters, digits and underscores, not starting with a digit. A name not
// given is made from the type name ("transform1"); a name in use gets a number
// (the next free one after its trailing digits: "ball" -> "ball1", "ball1" ->
// "ball2"). Names are unique across the scene, DAG or not.
//
// A new scene deletes every node, then runs the new-scene hooks in the order added
// (the default cameras are made there); the scene then counts as unmodified.
// Errors are thrown as SceneError in the host's words.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scene/nodes/NameIndex.h"
#include "scene/nodes/Node.h"
#include "scene/nodes/NodeList.h"

namespace dvhost::scene {

class Scene {
public:
    static Scene& instance();

    Node& world() { return *m_world; }

    // Creates a node of the type. For DAG types the parent is given or the world;
    // a DG type refuses a parent. Throws SceneError: unknown or abstract type, bad
    // name, bad parent, a creator that returns null.
    NodePtr createNode(std::string_view typeName, std::string_view name = {}, Node* parent = nullptr);
    // Brings a deleted node back under its old id (undo of a deletion); the name is
    // made unique as for createNode.
    NodePtr recreateNode(std::string_view typeName, std::string_view name, Node* parent, unsigned long id);
    // Creates a node of a type outside the registry (placeholders); id 0: a new id.
    NodePtr createOfType(const NodeType& type, std::string_view name, Node* parent, unsigned long id);
    // Adds a node made by NodeType::instantiate and never in the scene yet (one an
    // MDGModifier made before its doIt), as createNode would add it. Throws
    // SceneError as createNode does, or when the node was in the scene before.
    void addInstantiated(const NodePtr& node, std::string_view name, Node* parent);
    // Deletes the node and, for DAG nodes, everything below it (children first),
    // breaking their connections. The world cannot be deleted. The deletion
    // observers hear of it first, while every node is still alive. Kept for
    // undo, the nodes' own objects (a plug-in's node) stay as they are, so
    // reviveNode can bring the same nodes back; releaseDeleted lets them go.
    enum class Keep { No, ForUndo };
    void deleteNode(Node& node, Keep keep = Keep::No);
    // Deletes the nodes (and what is below them) as one deletion: the observers hear
    // of all of them once, and the cost is that of the nodes leaving, not of the
    // scene or of the siblings that stay. A node given twice, or below another one
    // given, goes once. Throws SceneError (nothing deleted) for the world or a
    // deleted node.
    void deleteNodes(const std::vector<Node*>& nodes, Keep keep = Keep::No);
    // The nodes none of whose ancestors is among them, each once, in the order given.
    static std::vector<Node*> topmost(const std::vector<Node*>& nodes);
    // Brings a node deleted with Keep::ForUndo back into the scene under its id,
    // itself, not a new one (undo of a deletion); the name is made unique as for createNode.
    void reviveNode(const NodePtr& node, std::string_view name, Node* parent);
    // A node deleted with Keep::ForUndo that will not come back: its own object goes now.
    void releaseDeleted(Node& node);
    // Returns the name the node got (unique). Throws SceneError for a bad name.
    std::string rename(Node& node, std::string_view name);
    // Moves a DAG node under another (null: the world), keeping its local values.
    // Throws SceneError for a non-DAG node, or a parent that is the node or below it.
    void reparent(Node& child, Node* parent);
    // Moves a DAG node to a position among its parent's children (for restoring order).
    void setChildIndex(Node& child, size_t index);
    // Moves DAG nodes to positions among their parents' children, lowest first, as
    // setChildIndex one at a time would, but with one pass over a parent's children
    // once the moves one at a time would shift more (an undo putting back many
    // nodes where the holes they left are gone).
    void setChildIndices(std::vector<std::pair<size_t, Node*>> places);

    // By name, or by full path ("|group1|pCube1") for DAG nodes. Null when absent.
    Node* find(std::string_view name) const;
    NodePtr shared(const Node& node) const;
    const NodeList& nodes() const { return m_nodes; }
    std::vector<Node*> nodesOfType(std::string_view typeName) const;

    static bool isValidName(std::string_view name);
    // The name a shape takes after its transform: "pCube12" -> "pCubeShape12",
    // "box" -> "boxShape" (the transform's trailing number goes after "Shape").
    static std::string shapeNameFor(std::string_view transform);
    // The name a node would get when asked for `wanted` ("" : from the type name).
    std::string uniqueName(std::string_view wanted, std::string_view typeName) const;

    // The host makes the first new scene at the end of initialisation. A hook added
    // later, while that scene is still untouched, runs on it at once.
    void newScene();
    // Deletes every node and runs no hooks (shutdown, before plug-ins unload).
    void clear();
    using NewSceneHook = std::function<void(Scene& scene)>;
    void addNewSceneHook(NewSceneHook hook);
    // Told, while the node is still alive, that it is leaving the scene.
    using RemovalObserver = std::function<void(Node& node)>;
    void addRemovalObserver(RemovalObserver observer);
    // Told of every node a deletion is about to remove, before any of them goes.
    using DeletionObserver = std::function<void(const std::vector<NodePtr>& nodes)>;
    void addDeletionObserver(DeletionObserver observer);

    // Marks a node as one the new scene has (Node::isDefault), when undo brings it back.
    void setDefault(Node& node, bool isDefault) { node.m_default = isDefault; }

    // Grows with every node added, removed, renamed or moved in the hierarchy:
    // a watcher that keeps names and paths knows when to read them again.
    unsigned long layoutChanges() const { return m_layoutChanges; }

    // Edits made since the last new scene, open or save.
    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    // The scene's file ("" for an untitled scene).
    const std::string& fileName() const { return m_fileName; }
    void setFileName(std::string path) { m_fileName = std::move(path); }

private:
    Scene();
    void insert(const NodePtr& node, Node* parent);
    void checkPlace(const NodeType& type, std::string_view name, Node* parent) const;
    void place(const NodePtr& node, std::string_view name, Node* parent, unsigned long id);
    void detach(Node& node);
    // setChildIndex, answering how many of the siblings' slots it shifted.
    size_t moveChild(Node& child, size_t index);
    void removeOne(Node& node, Keep keep);
    // Takes the deleted children `gone` out of a parent that stays.
    static void dropChildren(Node& parent, const std::vector<Node*>& gone);

    std::shared_ptr<NodeType> m_worldType;
    NodePtr m_world;
    NodeList m_nodes;
    std::unordered_map<std::string, Node*> m_byName;
    NameIndex m_names; // the numbers in use after each name stem, for uniqueName
    std::unordered_map<unsigned long, Node*> m_byId;
    unsigned long m_lastId = 0;
    std::vector<NewSceneHook> m_newSceneHooks;
    std::vector<RemovalObserver> m_removalObservers;
    std::vector<DeletionObserver> m_deletionObservers;
    unsigned long m_layoutChanges = 0;
    bool m_modified = false;
    bool m_sceneMade = false;
    std::string m_fileName;
};

} // namespace dvhost::scene
