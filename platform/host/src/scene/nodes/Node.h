#pragma once
// A dependency-graph node: its type, unique name, data block and connections,
// and for DAG types its place in the hierarchy under the world root. The scene
// owns every node (Scene::nodes); MObject handles share ownership of the object
// but not of its life in the scene: once deleted, a node is dead (alive() false),
// answers to no function-set type, and every function set attached to it fails.
//
// Built-in node classes derive from Node and override the behaviour below;
// plug-in nodes are a Node that forwards it to the plug-in's MPxNode.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "api/HandleAccess.h"
#include "core/Object.h"
#include "scene/values/DataBlock.h"
#include "scene/nodes/ChildList.h"
#include "scene/nodes/NodeType.h"
#include "scene/graph/PlugRef.h"

class MPxNode;

namespace dvhost::scene {

struct Connection {
    PlugRef source;
    PlugRef destination;
    unsigned long serial = 0; // order of making, process-wide
};

class Node : public Object, public std::enable_shared_from_this<Node> {
public:
    explicit Node(const NodeType& type);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Object: the type's function-set type; hasFn answers false once the node is dead.
    MFn::Type apiType() const override;
    // Inline and final: function sets attaching to a node and walks filtering nodes
    // ask it through a Node without a virtual call. A node's kinds are its type's,
    // whatever its class, so no node class may answer otherwise.
    bool hasFn(MFn::Type type) const final { return m_alive && m_type->hasFn(type); }
    const char* apiTypeName() const override;

    const NodeType& type() const { return *m_type; }
    const std::string& name() const { return m_name; }
    bool alive() const { return m_alive; }
    // For walks that test it per item without a call (the point iterators).
    const bool* aliveFlag() const { return &m_alive; }
    bool isDag() const { return m_type->isDag(); }
    bool isWorld() const { return m_type->apiType() == MFn::kWorld; }
    // Identity kept across deletion and undo: a node an undo brings back has the id
    // of the one deleted (undo entries hold the node itself).
    unsigned long id() const { return m_id; }
    // Made by the new-scene hooks (the default cameras): scene files write such
    // nodes as shared ("createNode ... -s"), and opening a file reuses them.
    bool isDefault() const { return m_default; }
    MObject object() { return dvhost::handleOf(shared_from_this()); }

    // DAG hierarchy (DAG nodes only; the scene keeps it). Names are unique across
    // the scene, so the partial path name is the name.
    Node* parent() const { return m_parent; }
    const ChildList& children() const { return m_children; }
    // The node's place among its parent's children (0 without a parent). Edits of
    // the children neither renumber nor shift most siblings (a node among 100,000
    // siblings would cost them all): each keeps its slot as a hint (ChildList.h).
    size_t childIndex() const
    {
        if (!m_parent) return 0;
        const ChildList& siblings = m_parent->m_children;
        const size_t slot = siblings.holdsAt(m_childIndex, this) ? m_childIndex : siblings.slotOf(*this);
        return siblings.indexOfSlot(slot);
    }
    std::string fullPathName() const;    // "|group1|pCube1"; "" for the world
    std::string partialPathName() const { return m_name; }
    bool isAncestorOf(const Node& other) const;

    // The type's attributes (inherited first), fixed for the node's life.
    const std::vector<Attribute*>& attributes() const { return m_dynamic.empty() ? m_type->attributes() : m_allAttributes; }
    // By long or short name, compound children included. Inline: walks probe every
    // selected node for names most nodes lack, and most nodes have no attributes of
    // their own, so a miss is the type's table probe and one test.
    const Attribute* findAttribute(std::string_view name) const
    {
        if (const Attribute* attribute = m_type->findAttribute(name)) return attribute;
        return m_dynamic.empty() ? nullptr : findDynamicAttribute(name);
    }
    bool hasAttribute(const Attribute* attribute) const;

    // Attributes this node alone has (addAttr), top-level ones in the order added;
    // attributes() lists them, children included, after the type's. They have no
    // affects and a slot of their own in the data block.
    const std::vector<AttributePtr>& dynamicAttributes() const { return m_dynamic; }
    // True for such an attribute and for the children of one.
    bool isDynamic(const Attribute& attribute) const;
    // A top-level attribute made for this node, on no node yet, its names free on it.
    void addDynamicAttribute(const AttributePtr& attribute);
    // Takes one away with its value; its connections must be broken first.
    void removeDynamicAttribute(const Attribute& attribute);
    PlugRef plug(const Attribute& attribute, std::vector<unsigned> indices = {});

    DataBlock& data() { return m_data; }

    // Connections with an end on this node, in the order they were made.
    const std::vector<std::shared_ptr<Connection>>& connections() const { return m_connections; }

    // Behaviour. Defaults: compute answers kUnknownParameter (the data block's value
    // stands); connections are legal; no internal attributes.
    virtual MStatus compute(const PlugRef& plug, DataBlock& data);
    virtual void postConstructor() {}
    virtual bool legalConnection(const PlugRef& mine, const PlugRef& other, bool asSource) const;
    virtual void connectionMade(const PlugRef& mine, const PlugRef& other, bool asSource);
    virtual void connectionBroken(const PlugRef& mine, const PlugRef& other, bool asSource);
    // Values of internal attributes (Attribute::internal), leaf plugs only. False:
    // the node does not hold this plug (the data block's value is used).
    virtual bool getInternal(const PlugRef& plug, DataValue& value) const;
    virtual bool setInternal(const PlugRef& plug, const DataValue& value);
    // Logical indices of the elements an internal array attribute has, ascending.
    virtual std::vector<unsigned> internalElements(const Attribute& array) const;
    // The values of a plug that takes any numeric shape (Attribute::anyNumericShape),
    // as the node keeps them; the default keeps none.
    virtual std::vector<double> numbers(const PlugRef& plug) const;
    virtual void setNumbers(const PlugRef& plug, std::vector<double> values);
    // Whether a plug's value is written to scene files; unset: the host decides
    // (storable and writable with a non-default value).
    virtual std::optional<bool> shouldSave(const PlugRef& plug);
    // Dirty propagation tells the node of each of its plugs it starts from or reaches,
    // dirty already or not, so that what the node keeps for itself follows its values
    // (a transform's matrices). Answers, for a worldSpace attribute, whether the node's
    // place in the world was up to date until now: only then are the DAG nodes below
    // told that theirs changed too. The default keeps nothing and always answers yes
    // for worldSpace attributes.
    virtual bool dirtied(const Attribute& attribute);
    // A plug of the node became clean (evaluated or written), so a node that keeps a
    // summary of which of its plugs are dirty forgets it. The default keeps none.
    virtual void cleaned(const Attribute&) {}
    // Called as the node leaves the scene (deleted, new scene), while still alive.
    virtual void removed() {}
    // The plug-in's object for plug-in nodes; null for built-ins.
    virtual MPxNode* userNode() const { return nullptr; }

    // Logical indices of the elements an array plug has (internal or data block), ascending.
    std::vector<unsigned> elementIndices(const PlugRef& arrayPlug);

private:
    friend class Scene;
    friend class NodeList;
    friend class ChildList; // keeps its children's slot hints
    friend struct GraphAccess; // Graph.cpp keeps the connection lists and the refresh list
    friend struct DirtiedAccess; // DirtiedNodes.h lists the nodes the dirty walk reached

    // The lookup among the attributes this node alone has.
    const Attribute* findDynamicAttribute(std::string_view name) const;
    std::shared_ptr<const NodeType> m_type; // shared: see NodeType.h
    std::string m_name;
    unsigned long m_id = 0;
    bool m_default = false;
    bool m_alive = false;
    Node* m_parent = nullptr;

    ChildList m_children;
    mutable size_t m_childIndex = 0; // the hint of the slot in m_parent->m_children (see childIndex)
    size_t m_listIndex = 0;  // in the scene's NodeList
    DataBlock m_data;
    std::vector<AttributePtr> m_dynamic;
    std::vector<Attribute*> m_allAttributes; // the type's, then the dynamic ones (empty while there are none)
    std::vector<std::shared_ptr<Connection>> m_connections;
    // Plugs locked against edits (setAttr -l), by attribute and indices; few
    // nodes have any, so edits of the others pay one emptiness test.
    struct Lock {
        const Attribute* attribute;
        std::vector<unsigned> indices;
    };
    std::vector<Lock> m_locks;
    bool m_awaitsRefresh = false; // on the graph's list of DAG nodes whose inputs changed
    uint32_t m_dirtiedMarks[2] = {0, 0}; // DirtiedNodes.h: the list it was last told of each kind of plug in
    uint32_t m_dirtiedEntry = 0;         // and its place in that list
};

using NodePtr = std::shared_ptr<Node>;

} // namespace dvhost::scene
