// Test plug-in without initializePlugin: the host must refuse to load it.
#include <maya/MApiVersion.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

PLUGIN_EXPORT const char MApiVersion[] = DVHOST_API_VERSION;

PLUGIN_EXPORT MStatus uninitializePlugin(MObject) { return MStatus::kSuccess; }
