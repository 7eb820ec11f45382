#pragma once
// The function set a plug-in's initializePlugin / uninitializePlugin use to
// register and deregister node types and commands. Registration fails (and
// changes nothing) for a name or type id already in use, by this plug-in or
// another; deregistration fails for what this plug-in did not register.

#include <maya/MApiExport.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>
#include <maya/MTypeId.h>

class MPxCommand;

// The vendor text the kit's own examples pass to MFnPlugin.
#define PLUGIN_COMPANY "dvhost"

using MCreatorFunction = void* (*)();
using MInitializeFunction = MStatus (*)();
using MCreateSyntaxFunction = MSyntax (*)();

namespace dvhost { struct Plugin; }

class DV_API MFnPlugin {
public:
    // obj is the handle the host passed to initializePlugin / uninitializePlugin.
    // The identity given is kept and shown by `pluginInfo`; at unload the identity
    // given is ignored (it does not overwrite what the load recorded).
    MFnPlugin(MObject& obj, const char* vendor = "Unknown", const char* version = "Unknown",
              const char* requiredApiVersion = "Any", MStatus* status = nullptr);
    MFnPlugin(const MObject& obj, const char* vendor = "Unknown", const char* version = "Unknown",
              const char* requiredApiVersion = "Any", MStatus* status = nullptr);
    ~MFnPlugin();

    MString vendor(MStatus* status = nullptr) const;
    MString version(MStatus* status = nullptr) const;
    MString name(MStatus* status = nullptr) const;
    MString loadPath(MStatus* status = nullptr) const;

    // The host runs the initializer inside this call; its failure fails the
    // registration and nothing of the type stays registered.
    MStatus registerNode(const MString& typeName, const MTypeId& typeId, MCreatorFunction creator,
                         MInitializeFunction initialize, MPxNode::Type type = MPxNode::kDependNode,
                         const MString* classification = nullptr);
    MStatus deregisterNode(const MTypeId& typeId);

    // Names the global MEL procedures that make the plug-in's user interface
    // (run once initializePlugin has returned, after the UI script beside the
    // module is sourced) and take it down (run when the plug-in unloads).
    // Only while initializePlugin runs.
    MStatus registerUI(const MString& creationProc, const MString& deletionProc);

    MStatus registerCommand(const MString& commandName, MCreatorFunction creator,
                            MCreateSyntaxFunction createSyntax = nullptr);
    MStatus deregisterCommand(const MString& commandName);

private:
    dvhost::Plugin* m_plugin = nullptr;
    bool m_loading = false;
};
