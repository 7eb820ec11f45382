#include "PluginState.h"

#include <cassert>
#include <memory>

#include "device/DeviceLink.h"

PluginState pluginState;

void PluginState::resetToLoadState()
{
    assert(!pumpThread.started() && "the device link still runs");
    // Made anew in place: every field, including ones added later, takes the
    // value it had at load, and nothing has to be listed twice.
    std::destroy_at(this);
    std::construct_at(this);
}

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
