#pragma once
// A loaded plug-in: its module, identity and what it registered. Owned by the
// plug-in registry from loadPlugin to unloadPlugin.

#include <string>
#include <vector>

#include <maya/MFn.h>

#include "core/Object.h"

namespace dvhost {

struct Plugin {
    std::string name;          // the module's file name without folder and extension
    std::string path;          // the file loaded
    void* handle = nullptr;    // the module handle
    std::string vendor = "Unknown";
    std::string version = "Unknown";
    std::string requiredApiVersion = "Any";
    std::string apiVersion;    // the module's exported MApiVersion, "" when it has none
    std::vector<std::string> commands;    // registered command names, in order
    std::vector<std::string> nodeTypes;   // registered node type names, in order
    std::string uiCreate;                 // MFnPlugin::registerUI: the MEL procedures that make
    std::string uiDelete;                 //   and take down its user interface; "" for none
};

// What initializePlugin and uninitializePlugin receive as their MObject.
class PluginObject : public Object {
public:
    explicit PluginObject(Plugin* owner) : plugin(owner) {}
    MFn::Type apiType() const override { return MFn::kPluginPlugin; }
    const char* apiTypeName() const override { return "kPluginPlugin"; }
    Plugin* plugin;
};

} // namespace dvhost
