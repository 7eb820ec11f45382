#pragma once
// The loader's side of PluginHooks.h: running the attached guards, observers and
// the node type releaser.

#include <string>
#include <vector>

#include "plugins/Plugin.h"

namespace dvhost::plugins {

// The reasons the guards give against unloading (empty: no guard objects).
std::vector<std::string> unloadRefusals(const Plugin& plugin, bool force);
void notifyUnloaded(const Plugin& plugin);
// False when no releaser is attached or it could not take the type back.
bool releaseNodeType(const Plugin& plugin, const std::string& typeName);

} // namespace dvhost::plugins
