#pragma once
// The registry of node types, by name and id.
//
// Base types registered by the scene itself: "dependNode" (abstract, every type's
// root) and "dagNode" (abstract, the root of the DAG types; attribute
// "visibility"). Built-in types of other subsystems register during
// InitStage::Scene (or earlier) through TypeRegistry::addBuiltin.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/nodes/NodeType.h"

namespace dvhost::scene {

// What a built-in type registers.
struct BuiltinTypeSpec {
    std::string name;
    unsigned id = 0;
    MFn::Type apiType = MFn::kDependencyNode;
    std::string base = "dependNode";  // "dagNode" or a DAG type for DAG types
    bool abstract = false;
    // Makes the node; null: a plain Node (or its DAG form) with the type's attributes.
    NodeFactory factory = nullptr;
    // Adds attributes and affects to the open type.
    std::function<void(NodeType& type)> setUp = nullptr;
};

// What MFnPlugin::registerNode registers.
struct PluginTypeSpec {
    std::string name;
    unsigned id = 0;
    void* (*creator)() = nullptr;
    MStatus (*initialize)() = nullptr;
    MPxNode::Type kind = MPxNode::kDependNode;
    std::string classification;
    const Plugin* plugin = nullptr;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    // Throws SceneError for a taken name or id, an unknown base, or a failing set-up.
    NodeType& addBuiltin(const BuiltinTypeSpec& spec);
    // Runs the initializer inside the call with the type open (MPxNode::addAttribute
    // and attributeAffects reach it). A failure of the initializer, a taken name or
    // id, or an unsupported kind fails the registration: nothing stays registered.
    // The error text says what happened.
    bool addPlugin(const PluginTypeSpec& spec, std::string* error);
    // Removes a type a plug-in registered; nodes of the type must be gone from the
    // scene first. Deleted nodes still held (by undo, by handles) keep the type until they go.
    bool removePlugin(unsigned id, const Plugin* plugin, std::string* error);

    NodeType* find(std::string_view name) const;
    NodeType* findById(unsigned id) const;
    std::vector<NodeType*> types() const;
    // Plug-in types of the given plug-in, in registration order.
    std::vector<NodeType*> typesOf(const Plugin* plugin) const;

    // The type whose attributes MPxNode::addAttribute adds to, while a plug-in
    // initializer runs; null otherwise.
    NodeType* initializing() const { return m_initializing; }

private:
    std::vector<std::shared_ptr<NodeType>> m_types;
    NodeType* m_initializing = nullptr;
};

} // namespace dvhost::scene
