// Test plug-in built for an API version newer than the host's: the host must refuse it.
#include <maya/MObject.h>
#include <maya/MStatus.h>

PLUGIN_EXPORT const char MApiVersion[] = "999";

PLUGIN_EXPORT MStatus initializePlugin(MObject) { return MStatus::kSuccess; }
PLUGIN_EXPORT MStatus uninitializePlugin(MObject) { return MStatus::kSuccess; }
