/*
 * Builds a node type's attribute list and affects table, answers queries on them and makes nodes.
 * Attributes and affects are taken in while the type is open, and close() ends that phase. Queries
 * walk the base chain or read tables derived on first use: the layout, the affected and computed
 * caches and the worldSpace list. Those tables are mutable members filled from const methods
 * without a lock. An addition discards the tables of this type alone, not those of types derived
 * from it.
 */
#include "scene/nodes/NodeType.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "plugins/PluginCode.h"
#include "scene/nodes/Node.h"
#include "scene/nodes/PluginNode.h"
#include "scene/SceneError.h"

namespace dvhost::scene {

NodeType::NodeType(std::string name, unsigned id, MFn::Type apiType, const NodeType* base, bool dag)
    : m_name(std::move(name)), m_id(id), m_apiType(apiType), m_base(base), m_dag(dag)
{
    // One bit per function-set type, 64 to a word: type 70 is bit 6 of word 1. Values from
    // kFnTypes up are dropped, as hasFn answers false for them anyway.
    const auto answer = [this](MFn::Type type) {
        const auto t = static_cast<unsigned>(type);
        if (t < kFnTypes) m_fnTypes[t / 64] |= std::uint64_t{1} << (t % 64);
    };
    // The base's bits are copied, not looked up later, so the base must be fully constructed
    // first.
    if (m_base) std::copy(std::begin(m_base->m_fnTypes), std::end(m_base->m_fnTypes), m_fnTypes);
    for (MFn::Type type : {MFn::kBase, MFn::kNamedObject, MFn::kDependencyNode, apiType}) answer(type);
}

NodeType::~NodeType()
{
    // Handles may keep an attribute alive after its type, and owner() must not dangle then.
    for (const auto& attribute : m_attributes)
        if (attribute->m_owner == this) attribute->m_owner = nullptr;
}

bool NodeType::isA(std::string_view typeName) const
{
    for (const NodeType* t = this; t; t = t->m_base)
        if (t->m_name == typeName) return true;
    return false;
}

const NodeType::Layout& NodeType::buildLayout() const
{
    auto layout = std::make_unique<Layout>();
    // Asking the base for its list builds the base's layout first if needed. The result is a copy,
    // so attributes the base gains afterwards do not show here.
    if (m_base) layout->all = m_base->attributes();
    for (const auto& attribute : m_attributes) layout->all.push_back(attribute.get());
    for (Attribute* attribute : layout->all) {
        if (!attribute->parent()) {
            // A base's attributes come first in every derived type, so an attribute
            // has the same index in each type that has it.
            attribute->m_rootIndex = static_cast<int>(layout->roots.size());
            layout->roots.push_back(attribute);
        }
    }
    size_t names = 0;
    for (const Attribute* attribute : layout->all) names += attribute->shortName().empty() ? 1 : 2;
    std::vector<NamedSlot>& slots = layout->byName;
    // Five names ask for 20 slots and get 32. A type without names still gets one empty slot,
    // because slotFor masks with size - 1 and stops only at a match or an empty slot.
    slots.resize(std::bit_ceil(std::max<size_t>(4 * names, 1)));
    const auto add = [&](std::string_view name, Attribute* attribute) {
        const size_t hash = nameHash(name);
        NamedSlot& slot = slots[slotFor(slots, hash, name)];
        if (!slot.attribute) slot = {hash, name, attribute};
    };
    for (Attribute* attribute : layout->all) {
        // The first attribute of a name wins, as lookups through the base chain found it.
        add(attribute->longName(), attribute);
        if (!attribute->shortName().empty()) add(attribute->shortName(), attribute);
    }
    m_layout = std::move(layout);
    return *m_layout;
}

const std::vector<Attribute*>& NodeType::attributes() const { return layout().all; }

const std::vector<const Attribute*>& NodeType::roots() const { return layout().roots; }

// Compares owners instead of searching lists. This covers compound children too, since
// addAttribute sets the owner on everything it brings in.
bool NodeType::hasAttribute(const Attribute* attribute) const
{
    if (!attribute) return false;
    for (const NodeType* t = this; t; t = t->m_base)
        if (attribute->owner() == t) return true;
    return false;
}

namespace {

// Lets an affects entry declared on a compound count for everything nested in it.
bool isSelfOrAncestor(const Attribute* candidate, const Attribute& attribute)
{
    for (const Attribute* a = &attribute; a; a = a->parent())
        if (a == candidate) return true;
    return false;
}

void pushUnique(std::vector<const Attribute*>& out, const Attribute* attribute)
{
    if (std::find(out.begin(), out.end(), attribute) == out.end()) out.push_back(attribute);
}

} // namespace

// Looks upwards only, from the attribute to its ancestors; affected() adds the leaves below. The
// type's own entries come before its bases', and out is appended to, not cleared.
void NodeType::collectAffected(const Attribute& attribute, std::vector<const Attribute*>& out) const
{
    for (const NodeType* t = this; t; t = t->m_base)
        for (const auto& entry : t->m_affects)
            if (isSelfOrAncestor(entry.when, attribute)) pushUnique(out, entry.affected);
}

const NodeType::Affected& NodeType::affected(const Attribute& attribute) const
{
    auto cached = m_affectedCache.find(&attribute);
    if (cached != m_affectedCache.end()) return cached->second;
    std::vector<const Attribute*> leaves;
    attribute.collectLeaves(leaves);
    Affected affected;
    collectAffected(attribute, affected.attributes);
    // A leaf may be listed as its own only leaf, and its entries have been collected already.
    for (const Attribute* leaf : leaves)
        if (leaf != &attribute) collectAffected(*leaf, affected.attributes);
    // An empty list passes this test, so affectedTopLevelLeaves answers null only when some
    // affected attribute does not fit, not when nothing is affected.
    affected.topLevelLeaves = std::all_of(affected.attributes.begin(), affected.attributes.end(), [](const Attribute* a) {
        return a->isLeaf() && !a->parent() && !a->array && a->rootIndex() >= 0;
    });
    // References to unordered_map elements survive rehashing, so lists handed out earlier stay
    // valid until addAttribute or addAffects clears the cache.
    return m_affectedCache.emplace(&attribute, std::move(affected)).first->second;
}

const std::vector<const Attribute*>& NodeType::affectedByChangeOf(const Attribute& attribute) const
{
    return affected(attribute).attributes;
}

const std::vector<const Attribute*>* NodeType::affectedTopLevelLeaves(const Attribute& attribute) const
{
    const Affected& a = affected(attribute);
    return a.topLevelLeaves ? &a.attributes : nullptr;
}

const std::vector<const Attribute*>& NodeType::worldSpaceOutputs() const
{
    // The flag is separate from the list because an empty list is a valid answer that should not
    // be worked out again.
    if (!m_worldSpaceKnown) {
        for (const Attribute* attribute : attributes())
            if (attribute->worldSpace) m_worldSpaceOutputs.push_back(attribute);
        m_worldSpaceKnown = true;
    }
    return m_worldSpaceOutputs;
}

void NodeType::collectAffecting(const Attribute& attribute, std::vector<const Attribute*>& out) const
{
    // Matches in both directions: an entry affecting a compound counts for its children, and an
    // entry affecting one child counts for the whole compound.
    for (const NodeType* t = this; t; t = t->m_base)
        for (const auto& entry : t->m_affects)
            if (isSelfOrAncestor(entry.affected, attribute) || isSelfOrAncestor(&attribute, *entry.affected))
                pushUnique(out, entry.when);
}

bool NodeType::isComputed(const Attribute& attribute) const
{
    auto cached = m_computedCache.find(&attribute);
    if (cached != m_computedCache.end()) return cached->second;
    bool computed = false;
    for (const NodeType* t = this; t && !computed; t = t->m_base)
        for (const auto& entry : t->m_affects)
            computed = computed || isSelfOrAncestor(entry.affected, attribute) || isSelfOrAncestor(&attribute, *entry.affected);
    return m_computedCache.emplace(&attribute, computed).first->second;
}

// Every check comes before the first change, so a refusal leaves the attributes and their owners
// as they were. The whole subtree of a compound is taken in or none of it.
bool NodeType::addAttribute(const AttributePtr& attribute, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (!attribute) return fail("no attribute given to node type \"" + m_name + "\"");
    if (!m_open) return fail("node type \"" + m_name + "\" takes no more attributes");
    if (attribute->owner() == this) {
        auto implicit = std::find(m_implicit.begin(), m_implicit.end(), attribute.get());
        // A child added along with its compound may be added explicitly afterwards, once.
        if (implicit == m_implicit.end())
            return fail("attribute \"" + attribute->longName() + "\" is already added to node type \"" + m_name + "\"");
        // Forgetting the child here makes a second explicit add fail as a duplicate.
        m_implicit.erase(implicit);
        return true;
    }
    if (attribute->owner())
        return fail("attribute \"" + attribute->longName() + "\" is already added to node type \"" +
                    attribute->owner()->name() + "\"");

    std::vector<Attribute*> incoming;
    // A stack, so the last child is visited first: a compound c with children x, y, z is gathered
    // as c, z, y, x, and enters m_attributes in that order.
    std::vector<Attribute*> pending{attribute.get()};
    while (!pending.empty()) {
        Attribute* a = pending.back();
        pending.pop_back();
        // A child added before its compound keeps its earlier place in the list; this is the usual
        // case when close() brings in the compound.
        if (a->owner() == this) continue;
        if (a->owner())
            return fail("attribute \"" + a->longName() + "\" is already added to node type \"" + a->owner()->name() + "\"");
        if (a->longName().empty()) return fail("an attribute of node type \"" + m_name + "\" has no name");
        incoming.push_back(a);
        for (const auto& child : a->children()) pending.push_back(child.get());
    }
    // An attribute whose long and short names are equal does not clash with itself. The check
    // covers the others coming in as well as names already on the type, inherited ones included.
    auto clash = [&](const Attribute* a, const std::string& name) -> bool {
        if (name.empty()) return false;
        for (const Attribute* other : incoming)
            if (other != a && other->isNamed(name)) return true;
        Attribute* taken = findAttribute(name);
        return taken && taken != a;
    };
    for (const Attribute* a : incoming)
        for (const std::string& name : {a->longName(), a->shortName()})
            if (clash(a, name)) return fail("node type \"" + m_name + "\" already has an attribute named \"" + name + "\"");

    for (Attribute* a : incoming) {
        a->m_owner = this;
        if (a != attribute.get()) m_implicit.push_back(a);
        m_attributes.push_back(a->shared_from_this());
    }
    // The name check above may just have built a layout without the new attributes, so it has to
    // go along with the other derived tables.
    m_layout.reset();
    m_affectedCache.clear();
    m_computedCache.clear();
    m_worldSpaceKnown = false;
    m_worldSpaceOutputs.clear();
    return true;
}

bool NodeType::addAffects(const Attribute& whenChanges, const Attribute& isAffected, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (!m_open) return fail("node type \"" + m_name + "\" takes no more dependencies");
    if (!hasAttribute(&whenChanges))
        return fail("attribute \"" + whenChanges.longName() + "\" is not an attribute of node type \"" + m_name + "\"");
    if (!hasAttribute(&isAffected))
        return fail("attribute \"" + isAffected.longName() + "\" is not an attribute of node type \"" + m_name + "\"");
    // Declaring the same pair twice succeeds without a second entry.
    for (const auto& entry : m_affects)
        if (entry.when == &whenChanges && entry.affected == &isAffected) return true;
    m_affects.push_back({&whenChanges, &isAffected});
    // The layout and the worldSpace list stay, as they depend on attributes alone.
    m_affectedCache.clear();
    m_computedCache.clear();
    return true;
}

void NodeType::close()
{
    // A child added without its compound brings the compound (and its siblings) in.
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        Attribute* parent = m_attributes[i]->parent();
        if (parent && parent->owner() != this) {
            std::string ignored;
            addAttribute(parent->shared_from_this(), &ignored);
        }
    }
    m_implicit.clear();
    // Must come after the loop, since addAttribute refuses a closed type.
    m_open = false;
}

// A creator takes precedence over a factory, and a type with neither gets a plain Node.
std::shared_ptr<Node> NodeType::instantiate() const
{
    if (m_abstract) throw SceneError("node type \"" + m_name + "\" is abstract; no node of it can be created");
    if (m_creator) {
        MPxNode* user = nullptr;
        // What the plug-in's creator throws comes back as text and leaves here as a SceneError,
        // like the other failures.
        const std::string thrown = plugins::thrownBy([&] { user = static_cast<MPxNode*>(m_creator()); });
        if (!thrown.empty()) throw SceneError("the creator of node type \"" + m_name + "\" failed: " + thrown);
        if (!user) throw SceneError("the creator of node type \"" + m_name + "\" returned no node");
        return std::make_shared<PluginNode>(*this, user);
    }
    if (m_factory) {
        auto node = m_factory(*this);
        if (!node) throw SceneError("node type \"" + m_name + "\" made no node");
        return node;
    }
    return std::make_shared<Node>(*this);
}

} // namespace dvhost::scene
