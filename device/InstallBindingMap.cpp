/*
 * Fills the shared binding map from the device's configuration and then sets it on the device, so
 * the read has to come first.
 */
#include "InstallBindingMap.h"

#include <quelmar.h>

#include "plugin/ActionTable.h"
#include "plugin/PluginState.h"

void installBindingMap()
{
    PluginState& s = pluginState;
    qm_quelmar_binding_map_read(&s.device, s.device.config, "stager_binding_map", &s.bindingMap, ActionTable);
    qm_quelmar_binding_map_set(&s.device, &s.bindingMap);
}
