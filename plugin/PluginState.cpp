#include "PluginState.h"

#include "device/DeviceLink.h"

PluginState pluginState;

namespace {

// Defined after the state in the same file, so it is taken down first: a
// process that ends without unloading the plug-in stops the device thread
// before the state that thread writes into is destroyed.
struct StopDeviceLinkAtExit {
    StopDeviceLinkAtExit() = default;
    StopDeviceLinkAtExit(const StopDeviceLinkAtExit&) = delete;
    StopDeviceLinkAtExit& operator=(const StopDeviceLinkAtExit&) = delete;
    ~StopDeviceLinkAtExit() { stopDeviceLinkAtExit(); }
} stopDeviceLinkAtExit_;

} // namespace
