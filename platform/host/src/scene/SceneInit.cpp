// The scene's place in the host's start-up, event loop and plug-in lifecycle.
#include <algorithm>

#include "core/Idle.h"
#include "core/Init.h"
#include "core/Messages.h"
#include "plugins/PluginHooks.h"
#include "scene/events/Events.h"
#include "scene/graph/Graph.h"
#include "scene/nodes/Placeholder.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/Scene.h"

namespace dvhost::scene {
namespace {

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

// Refuses an unload while nodes of the plug-in's types exist, naming them.
std::string refuseWhileNodesExist(const Plugin& plugin, bool)
{
    std::string reason;
    for (NodeType* type : TypeRegistry::instance().typesOf(&plugin)) {
        auto nodes = Scene::instance().nodesOfType(type->name());
        if (nodes.empty()) continue;
        if (!reason.empty()) reason += "; ";
        reason += "nodes of type " + quotedName(type->name()) + " exist: ";
        for (size_t i = 0; i < nodes.size(); ++i) reason += (i ? ", " : "") + nodes[i]->name();
    }
    return reason;
}

// Event callbacks into a module that is about to close must never run again.
void removeCallbacksLeftBy(const Plugin& plugin)
{
    for (const auto& callback : events::installed()) {
        if (plugins::pluginOwningAddress(reinterpret_cast<const void*>(callback.function)) != &plugin) continue;
        events::remove(callback.id);
        messages::warning("unloadPlugin: " + quotedName(plugin.name) + " left its " + quotedName(callback.eventName) +
                          " callback (id " + std::to_string(callback.id) + ") installed; it was removed");
    }
}

// A node type the plug-in did not deregister: its nodes become placeholders, the type goes.
bool releaseType(const Plugin& plugin, const std::string& typeName)
{
    NodeType* type = TypeRegistry::instance().find(typeName);
    if (!type || type->plugin() != &plugin) return false;
    replaceWithPlaceholders(*type);
    std::string error;
    return TypeRegistry::instance().removePlugin(type->id(), &plugin, &error);
}

const InitHook hookIn(InitStage::Scene, [] {
    idle::addHook(idle::Stage::Callbacks, [] { events::fire("idle"); });
    idle::addHook(idle::Stage::Refresh, [] { refresh(); });
    plugins::addUnloadGuard(refuseWhileNodesExist);
    plugins::addUnloadObserver(removeCallbacksLeftBy);
    plugins::setNodeTypeReleaser(releaseType);
});

// After every subsystem added its new-scene hooks (the default cameras).
const InitHook firstScene(InitStage::Late, [] { Scene::instance().newScene(); });

} // namespace
} // namespace dvhost::scene
