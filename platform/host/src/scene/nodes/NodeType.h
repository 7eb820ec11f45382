#pragma once
// Node types. A type has a name, an id, the function-set type its nodes answer
// to, a base type whose attributes and affects it inherits, and a way to make
// its nodes: built-in types give a factory of their Node subclass, plug-in types
// a creator of their MPxNode subclass (the registry wraps it, TypeRegistry.h).
//
// Attributes are added while a type is open: a built-in type while its set-up
// function runs, a plug-in type while its initializer runs. Once closed, a type's
// attribute list and affects table do not change.
//
// A type is shared by the registry and every node of it (nodes kept for undo and
// deleted nodes a handle still refers to included): a type its plug-in takes back
// leaves the registry at once and is freed with its last node, so loading and
// unloading a plug-in again and again holds no more than one set of its types.
// Every type is made with std::make_shared (a node takes its share from the type).

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <maya/MFn.h>
#include <maya/MPxNode.h>

#include "scene/values/Attribute.h"

namespace dvhost {
struct Plugin;
}

namespace dvhost::scene {

class Node;
class NodeType;

using NodeFactory = std::function<std::shared_ptr<Node>(const NodeType& type)>;

class NodeType : public std::enable_shared_from_this<NodeType> {
public:
    NodeType(std::string name, unsigned id, MFn::Type apiType, const NodeType* base, bool dag);
    // Releases its attributes, which a plug-in's handles may outlive the type in.
    ~NodeType();
    NodeType(const NodeType&) = delete;
    NodeType& operator=(const NodeType&) = delete;

    const std::string& name() const { return m_name; }
    unsigned id() const { return m_id; }
    MFn::Type apiType() const { return m_apiType; }
    const NodeType* base() const { return m_base; }
    bool isDag() const { return m_dag; }
    bool isAbstract() const { return m_abstract; }
    // True for this type and every type derived from it, by name.
    bool isA(std::string_view typeName) const;
    // True when a node of this type answers to the function-set type: its own, a
    // base's, or one every node answers to (kBase, kNamedObject, kDependencyNode).
    // Inline and a bit test: function sets, walks and edits ask on every call.
    bool hasFn(MFn::Type type) const
    {
        const auto t = static_cast<unsigned>(type);
        return t < kFnTypes && (m_fnTypes[t / 64] >> (t % 64) & 1);
    }

    // Plug-in types: the plug-in, the creator and registration details. Null for
    // built-ins, and for a type its plug-in took back (the plug-in may be gone).
    const Plugin* plugin() const { return m_plugin; }
    MPxNode::Type pluginKind() const { return m_pluginKind; }
    const std::string& classification() const { return m_classification; }

    // Every attribute of the type, inherited ones first, each in the order added
    // (children appear where they were added, as separate entries). Kept once per
    // type: every node of the type shares it.
    const std::vector<Attribute*>& attributes() const;
    // The top-level attributes in the same order; a node's data block holds one slot
    // tree per entry, at Attribute::rootIndex.
    const std::vector<const Attribute*>& roots() const;
    // Finds by long or short name among all attributes (compound children included).
    // Inline: walks probe every selected node for names most nodes lack.
    Attribute* findAttribute(std::string_view name) const
    {
        const std::vector<NamedSlot>& slots = layout().byName;
        return slots[slotFor(slots, nameHash(name), name)].attribute;
    }
    // One name a caller found no use for on this type (findPlug: no attribute and no
    // plug path), kept for that caller's next answer: walks ask every selected node
    // of a type for the same name, and comparing it costs less than hashing, probing
    // and scanning it again. Names of eight to sixteen bytes (most names), compared
    // as two words without a call; closed types only, whose names never change; main
    // thread only, as the API's lookups are.
    bool isRememberedMiss(std::string_view name) const
    {
        const size_t n = name.size();
        if (n != m_miss.size() || n < 8 || n > 16) return false;
        std::uint64_t asked[2], kept[2]; // the first and the last eight bytes, overlapping
        std::memcpy(&asked[0], name.data(), 8);
        std::memcpy(&asked[1], name.data() + n - 8, 8);
        std::memcpy(&kept[0], m_miss.data(), 8);
        std::memcpy(&kept[1], m_miss.data() + n - 8, 8);
        return ((asked[0] ^ kept[0]) | (asked[1] ^ kept[1])) == 0;
    }
    void rememberMiss(std::string_view name) const
    {
        if (!m_open && name.size() >= 8 && name.size() <= 16) m_miss.assign(name);
    }
    bool hasAttribute(const Attribute* attribute) const;

    // What a change of `attribute` dirties on the same node (declared affects of
    // the attribute and of its ancestors, inherited ones included).
    void collectAffected(const Attribute& attribute, std::vector<const Attribute*>& out) const;
    // What a change anywhere in `attribute` dirties: the affects of the attribute, of
    // its ancestors and of every leaf below it, each once. Built on first use and kept
    // (dirty propagation asks for it on every edit); the type must be closed.
    const std::vector<const Attribute*>& affectedByChangeOf(const Attribute& attribute) const;
    // The same list when every attribute in it is a top-level leaf outside arrays
    // (a transform's matrices), whose slots sit at their root index; null otherwise.
    const std::vector<const Attribute*>* affectedTopLevelLeaves(const Attribute& attribute) const;
    // The attributes marked worldSpace, in attribute order (built on first use).
    const std::vector<const Attribute*>& worldSpaceOutputs() const;
    // The reverse: attributes whose change dirties `attribute`.
    void collectAffecting(const Attribute& attribute, std::vector<const Attribute*>& out) const;
    // Whether something of the type affects `attribute` (or a leaf within it): a
    // computed output, which a node holds no value of until it has computed it.
    bool isComputed(const Attribute& attribute) const;

    // While the type is open. Errors (the attribute is null, already added to a
    // type, or a name is taken on this type) are described in *error and nothing changes.
    bool addAttribute(const AttributePtr& attribute, std::string* error);
    // Both attributes must belong to the type (or a base).
    bool addAffects(const Attribute& whenChanges, const Attribute& isAffected, std::string* error);
    bool isOpen() const { return m_open; }

    // Creates a node (not yet in the scene). Throws SceneError when the type is
    // abstract or the plug-in's creator returns null.
    std::shared_ptr<Node> instantiate() const;
    // For types made outside the registry (the world, placeholders).
    void setFactory(NodeFactory factory) { m_factory = std::move(factory); }

private:
    friend class TypeRegistry;
    friend class Attribute;
    // Ends the set-up: compounds of children added alone are added too.
    void close();

    std::string m_name;
    unsigned m_id;
    MFn::Type m_apiType;
    // The function-set types hasFn answers true for, one bit each (every type is
    // below kLast), made at construction from the base's.
    static constexpr unsigned kFnTypes = MFn::kLast;
    std::uint64_t m_fnTypes[(kFnTypes + 63) / 64] = {};
    const NodeType* m_base;
    bool m_dag;
    bool m_abstract = false;
    bool m_open = true;
    NodeFactory m_factory;
    const Plugin* m_plugin = nullptr;
    MPxNode::Type m_pluginKind = MPxNode::kDependNode;
    std::string m_classification;
    void* (*m_creator)() = nullptr;
    std::vector<AttributePtr> m_attributes;  // own attributes, in the order added
    struct Affects {
        const Attribute* when;
        const Attribute* affected;
    };
    std::vector<Affects> m_affects;
    std::vector<Attribute*> m_implicit; // children added along with their compound
    // A failed lookup by name must be cheap (walks probe every selected node for
    // names most nodes lack): names sit in an open table, a power of two of slots
    // at most a quarter full, probed in turn from the name's hash, so a miss is a hash
    // and a slot or two. A name hashes from its length and its first and last
    // eight bytes, not from every byte.
    struct NamedSlot {
        size_t hash = 0;
        std::string_view name;
        Attribute* attribute = nullptr; // null: an empty slot
    };
    static size_t nameHash(std::string_view name) noexcept
    {
        const size_t n = name.size();
        std::uint64_t head = 0, tail = 0;
        if (n >= 8) {
            std::memcpy(&head, name.data(), 8);
            std::memcpy(&tail, name.data() + n - 8, 8);
        } else {
            for (size_t i = 0; i < n; ++i) head = head << 8 | static_cast<unsigned char>(name[i]);
        }
        std::uint64_t h = (head ^ n) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 32) ^ tail) * 0xC4CEB9FE1A85EC53ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
    // The slot holding the name, or the empty one where it would go.
    static size_t slotFor(const std::vector<NamedSlot>& slots, size_t hash, std::string_view name)
    {
        const size_t mask = slots.size() - 1;
        size_t i = hash & mask;
        while (slots[i].attribute && !(slots[i].hash == hash && slots[i].name == name)) i = (i + 1) & mask;
        return i;
    }
    // Built on first use; an open type rebuilds them when it gains an attribute.
    struct Layout {
        std::vector<Attribute*> all;
        std::vector<const Attribute*> roots;
        std::vector<NamedSlot> byName; // never more than a quarter full
    };
    // Inline: attribute lists and lookups by name are asked for on every edit and probe.
    const Layout& layout() const { return m_layout ? *m_layout : buildLayout(); }
    const Layout& buildLayout() const;
    mutable std::unique_ptr<Layout> m_layout;
    mutable std::string m_miss; // see isRememberedMiss
    struct Affected {
        std::vector<const Attribute*> attributes;
        bool topLevelLeaves = false;
    };
    const Affected& affected(const Attribute& attribute) const;
    mutable std::unordered_map<const Attribute*, Affected> m_affectedCache;
    mutable std::unordered_map<const Attribute*, bool> m_computedCache;
    mutable std::vector<const Attribute*> m_worldSpaceOutputs;
    mutable bool m_worldSpaceKnown = false;
};

} // namespace dvhost::scene
