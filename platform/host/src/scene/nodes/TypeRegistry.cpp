/*
 * Owns the node types in one list, in registration order, and finds them by walking it. Both ways
 * of adding check first, build the type while it is open for attributes, close it, and only then
 * append it, so a failed registration leaves the list as it was. Built-in types report failure by
 * throwing, plug-in types by returning false with a text. Lookups hand out plain pointers, while
 * ownership stays with the shared pointers in the list.
 */
#include <algorithm>

#include "scene/nodes/TypeRegistry.h"
#include "plugins/PluginCode.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"

namespace dvhost::scene {

TypeRegistry& TypeRegistry::instance()
{
    // Allocated and never deleted, so the registry outlasts static destruction. The set-up works
    // on `r`, since calling instance() from here would re-enter the initialization of this static.
    static TypeRegistry* registry = [] {
        auto* r = new TypeRegistry;
        // Must come before "dagNode", whose base is looked up by name. The empty base replaces the
        // default "dependNode", which does not exist yet.
        r->addBuiltin({.name = "dependNode", .apiType = MFn::kDependencyNode, .base = "", .abstract = true});
        r->addBuiltin({.name = "dagNode",
                       .apiType = MFn::kDagNode,
                       .base = "dependNode",
                       .abstract = true,
                       .setUp = [](NodeType& type) {
                           std::string error;
                           auto visibility = Attribute::numeric("visibility", "v", MFnNumericData::kBoolean, 1.0);
                           visibility->keyable = true;
                           type.addAttribute(visibility, &error);
                       }});
        return r;
    }();
    return *registry;
}

NodeType& TypeRegistry::addBuiltin(const BuiltinTypeSpec& spec)
{
    if (spec.name.empty() || !Scene::isValidName(spec.name))
        throw SceneError("\"" + spec.name + "\" is not a valid node type name");
    if (find(spec.name)) throw SceneError("node type \"" + spec.name + "\" is already registered");
    // Id 0 means no id here, so any number of built-in types may share it.
    if (spec.id != 0 && findById(spec.id))
        throw SceneError("node type id " + std::to_string(spec.id) + " of \"" + spec.name + "\" is already in use");
    const NodeType* base = nullptr;
    if (!spec.base.empty()) {
        base = find(spec.base);
        if (!base) throw SceneError("base type \"" + spec.base + "\" of node type \"" + spec.name + "\" is not registered");
    }
    // DAG nature is inherited: "dagNode" gets it from its own API type, and a type based on it
    // gets it from the base whatever API type it names.
    bool dag = spec.apiType == MFn::kDagNode || (base && base->isDag());
    auto type = std::make_shared<NodeType>(spec.name, spec.id, spec.apiType, base, dag);
    type->m_abstract = spec.abstract;
    type->m_factory = spec.factory;
    if (spec.setUp) spec.setUp(*type);
    type->close();
    m_types.push_back(std::move(type));
    // Each type has its own allocation, so this reference stays valid when the list grows.
    return *m_types.back();
}

bool TypeRegistry::addPlugin(const PluginTypeSpec& spec, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (!Scene::isValidName(spec.name)) return fail("\"" + spec.name + "\" is not a valid node type name");
    if (find(spec.name)) return fail("node type \"" + spec.name + "\" is already registered");
    // Unlike addBuiltin, 0 gets no exemption: "dependNode" already has that id, so a plug-in type
    // with id 0 is refused.
    if (findById(spec.id))
        return fail("node type id " + std::to_string(spec.id) + " of \"" + spec.name + "\" is already in use by \"" +
                    findById(spec.id)->name() + "\"");
    if (!spec.creator) return fail("node type \"" + spec.name + "\" has no creator");
    if (spec.kind != MPxNode::kDependNode)
        return fail("node type \"" + spec.name + "\": only dependency nodes (kDependNode) can be registered by plug-ins here");
    // There is a single m_initializing, so a nested registration would redirect the outer type's
    // attributes and then clear the pointer too early.
    if (m_initializing) return fail("node type \"" + spec.name + "\" cannot be registered from another type's initializer");

    // A failed initializer's type goes with this pointer, releasing the attributes it
    // added: the plug-in may add them to a retry.
    auto owned = std::make_shared<NodeType>(spec.name, spec.id, MFn::kPluginDependNode, find("dependNode"), false);
    NodeType* type = owned.get();
    type->m_plugin = spec.plugin;
    type->m_pluginKind = spec.kind;
    type->m_classification = spec.classification;
    type->m_creator = spec.creator;

    m_initializing = type;
    MStatus status;
    // thrownBy turns an exception into text, so the reset of m_initializing below is reached even
    // when the initializer throws.
    const std::string thrown = spec.initialize ? plugins::thrownBy([&] { status = spec.initialize(); }) : std::string();
    m_initializing = nullptr;
    // Tested before the status: after a throw, `status` still has its default, success. That
    // default also lets a type without an initializer through.
    if (!thrown.empty())
        return fail("the initializer of node type \"" + spec.name + "\" failed: " + thrown +
                    "; the type is not registered");
    if (!status)
        return fail("the initializer of node type \"" + spec.name + "\" failed; the type is not registered");
    type->close();
    m_types.push_back(std::move(owned));
    return true;
}

bool TypeRegistry::removePlugin(unsigned id, const Plugin* plugin, std::string* error)
{
    // The type must belong to the calling plug-in. The extra null test keeps a null `plugin` from
    // matching built-in types, which have no plug-in.
    auto it = std::find_if(m_types.begin(), m_types.end(),
                           [&](const auto& t) { return t->id() == id && t->plugin() && t->plugin() == plugin; });
    if (it == m_types.end()) {
        if (error) *error = "no node type with id " + std::to_string(id) + " was registered by this plug-in";
        return false;
    }
    // Only nodes in the scene block removal; replaceWithPlaceholders can clear them beforehand.
    if (!Scene::instance().nodesOfType((*it)->name()).empty()) {
        if (error) *error = "nodes of type \"" + (*it)->name() + "\" still exist";
        return false;
    }
    // Unreachable by name or id from now on; deleted nodes still held keep it alive
    // until they go. Its plug-in may unload before then: the type no longer names it.
    (*it)->m_plugin = nullptr;
    m_types.erase(it);
    return true;
}

NodeType* TypeRegistry::find(std::string_view name) const
{
    for (const auto& type : m_types)
        if (type->name() == name) return type.get();
    return nullptr;
}

// For id 0 this gives the earliest type registered without an id, not null.
NodeType* TypeRegistry::findById(unsigned id) const
{
    for (const auto& type : m_types)
        if (type->id() == id) return type.get();
    return nullptr;
}

// A copy of the list, so types may be added or removed while walking it, but a removed type's
// pointer may dangle.
std::vector<NodeType*> TypeRegistry::types() const
{
    std::vector<NodeType*> all;
    for (const auto& type : m_types) all.push_back(type.get());
    return all;
}

// A null plug-in gives an empty list rather than the built-in types.
std::vector<NodeType*> TypeRegistry::typesOf(const Plugin* plugin) const
{
    std::vector<NodeType*> owned;
    for (const auto& type : m_types)
        if (plugin && type->plugin() == plugin) owned.push_back(type.get());
    return owned;
}

} // namespace dvhost::scene
