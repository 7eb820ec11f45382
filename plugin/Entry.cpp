// The module's entry points: the API version it was built for, and the load and
// unload the host calls. Only these three names are exported.
#include <maya/MApiExport.h>
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <quelmar.h>

#include "device/DeviceLink.h"
#include "plugin/Registration.h"

PLUGIN_EXPORT const char MApiVersion[] = "400";

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Dravelin Plugin", "0.1", "Any");
    qm_keyboard_win32_install(1);
    // Registering the dravelin node type starts the device link.
    return registerAll(plugin);
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Unknown", "Unknown", "Any");
    // The device stops while the node types are still registered.
    stopDeviceLink();
    qm_keyboard_win32_uninstall();
    return deregisterAll(plugin);
}
