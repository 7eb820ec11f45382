#pragma once
// Hooks other subsystems attach to the plug-in lifecycle, so the plug-in loader
// does not need to know them (the scene refuses an unload while nodes of the
// plug-in's types exist; event callbacks left installed are reported).

#include <functional>
#include <string>

#include "plugins/Plugin.h"

namespace dvhost::plugins {

// Asked before uninitializePlugin runs. Returns "" to allow, or the reason to
// refuse ("nodes of type \"dravelin\" exist: dravelin1"). On a forced unload the
// reason is shown as a warning and the unload goes on.
using UnloadGuard = std::function<std::string(const Plugin& plugin, bool force)>;
void addUnloadGuard(UnloadGuard guard);

// Told after uninitializePlugin returned and before the module is closed.
using UnloadObserver = std::function<void(const Plugin& plugin)>;
void addUnloadObserver(UnloadObserver observer);

// Takes back a node type the plug-in left registered after its uninitializePlugin
// (the scene attaches it; the loader warns naming the type). False when it could not.
using NodeTypeReleaser = std::function<bool(const Plugin& plugin, const std::string& typeName)>;
void setNodeTypeReleaser(NodeTypeReleaser releaser);

// The plug-in whose module contains the given code address (a creator, a
// callback function), or null. Lets the host attribute callbacks to plug-ins.
const Plugin* pluginOwningAddress(const void* address);

// The plug-in whose initializePlugin / uninitializePlugin is running, or null.
Plugin* pluginInInitialization();

} // namespace dvhost::plugins
