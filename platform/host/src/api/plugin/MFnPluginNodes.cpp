// MFnPlugin::registerNode / deregisterNode: plug-in node types join the scene's type registry.
#include <maya/MFnPlugin.h>

#include <algorithm>

#include "core/MainThread.h"
#include "core/Messages.h"
#include "plugins/FailRegistration.h"
#include "plugins/PluginRegistry.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/nodes/Placeholder.h"

using namespace dvhost::scene;

// Adds a plug-in's node types to the shared TypeRegistry and takes them out again. Both directions
// refuse to work unless m_plugin is set and still loaded, and a refusal by the registry is
// reported through messages::error and returned as kFailure. A success also updates
// m_plugin->nodeTypes, so that list of names changes in step with the registry.
MStatus MFnPlugin::registerNode(const MString& typeName, const MTypeId& typeId, MCreatorFunction creator,
                                MInitializeFunction initialize, MPxNode::Type type, const MString* classification)
{
    DV_MAIN_THREAD_ONLY("MFnPlugin::registerNode", MStatus::kFailure);
    if (!m_plugin || !dvhost::plugins::isLoaded(m_plugin)) {
        dvhost::messages::error("registerNode: the function set is not attached to a loaded plug-in");
        return MStatus::kFailure;
    }
    if (dvhost::plugins::registrationShouldFail("registerNode", typeName.str())) return MStatus::kFailure;
    PluginTypeSpec spec{typeName.str(), typeId.id(),  creator, initialize, type,
                        classification ? classification->str() : std::string(), m_plugin};
    std::string error;
    if (!TypeRegistry::instance().addPlugin(spec, &error)) {
        dvhost::messages::error("registerNode: " + error);
        return MStatus::kFailure;
    }
    // Recorded only once the registry has accepted the type, so a refused registration leaves no
    // name behind.
    m_plugin->nodeTypes.push_back(typeName.str());
    return MStatus::kSuccess;
}

MStatus MFnPlugin::deregisterNode(const MTypeId& typeId)
{
    DV_MAIN_THREAD_ONLY("MFnPlugin::deregisterNode", MStatus::kFailure);
    if (!m_plugin || !dvhost::plugins::isLoaded(m_plugin)) {
        dvhost::messages::error("deregisterNode: the function set is not attached to a loaded plug-in");
        return MStatus::kFailure;
    }
    NodeType* type = TypeRegistry::instance().findById(typeId.id());
    // An id that belongs to another owner is refused just like an unknown one, so a plug-in can
    // take out only its own types.
    if (!type || type->plugin() != m_plugin) {
        dvhost::messages::error("deregisterNode: no node type with id " + std::to_string(typeId.id()) +
                                " was registered by \"" + m_plugin->name + "\"");
        return MStatus::kFailure;
    }
    // Copied now because the name is still needed for nodeTypes after removePlugin has taken the
    // type out.
    std::string name = type->name();
    // Asked before replaceWithPlaceholders, so a failure here changes neither the nodes nor the
    // registry.
    if (dvhost::plugins::registrationShouldFail("deregisterNode", name)) return MStatus::kFailure;
    // Only a forced unload gets here with nodes left (the unload guard refuses otherwise).
    replaceWithPlaceholders(*type);
    std::string error;
    if (!TypeRegistry::instance().removePlugin(typeId.id(), m_plugin, &error)) {
        dvhost::messages::error("deregisterNode: " + error);
        return MStatus::kFailure;
    }
    auto& types = m_plugin->nodeTypes;
    types.erase(std::remove(types.begin(), types.end(), name), types.end());
    return MStatus::kSuccess;
}
