// The module's entry points: the API version it was built for, and the load and
// unload the host calls. Only these three names are exported.
#include <maya/MApiExport.h>
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <quelmar.h>

#include "device/DeviceLink.h"
#include "plugin/Registration.h"
#include "undo/UndoStore.h"

PLUGIN_EXPORT const char MApiVersion[] = "400";

namespace {
// An unload that failed leaves the plug-in loaded; the next one must not take
// the keyboard handling back a second time.
bool keyboardInstalled = false;
} // namespace

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Dravelin Plugin", "0.1", "Any");
    qm_keyboard_win32_install(1);
    keyboardInstalled = true;
    // The menu lives in the plug-in's MEL (scripts/dravelinNode.mel); the host
    // makes it after the load and takes it down at the unload.
    plugin.registerUI("dravelinCreateUI", "dravelinDeleteUI");
    // Registering the dravelin node type starts the device link.
    return registerAll(plugin);
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Unknown", "Unknown", "Any");
    // The device stops while the node types are still registered. A device
    // thread that would not stop must keep the module loaded: nothing is
    // deregistered and the host is told the unload failed.
    if (!stopDeviceLink()) return MStatus::kFailure;
    if (keyboardInstalled) qm_keyboard_win32_uninstall();
    keyboardInstalled = false;
    // The host deleted this plug-in's undo entries before the unload: no
    // snapshot can be reached any more.
    undoStore.releaseAll();
    return deregisterAll(plugin);
}
