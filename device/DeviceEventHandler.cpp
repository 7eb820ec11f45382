#include "DeviceEventHandler.h"

#include <mutex>

#include "device/ButtonActions.h"
#include "device/HandOver.h"
#include "device/MotionReport.h"
#include "plugin/PluginState.h"

namespace {

// A reset starts the sums over and frees every axis; the 0..1 sums and the modes stay.
void resetMotion()
{
    std::lock_guard<std::mutex> lock(pluginState.motionMutex);
    MotionState& m = pluginState.motion;
    qm_position_init(&m.poseSum);
    m.eulerSum = MVector(0.0, 0.0, 0.0);
    m.rotateGain = MVector(1.0, 1.0, 1.0);
    m.translateGain = MVector(1.0, 1.0, 1.0);
}

} // namespace

void handleDeviceEvent(qm_device* device, int32_t type, void* data)
{
    // Every event's effect is in force before the next one is handled, even one
    // delivered in the same pass: a button's MEL has run (a reset or motion right
    // after LOCK), and a stored report has been applied, so a second report does
    // not replace it and a mode button does not change how it is applied.
    waitForMainThread(true);
    switch (type) {
    case QM_EVENT_RESET:
        resetMotion();
        break;
    case QM_EVENT_STOP:
        pluginState.pumpRunning = 0;
        break;
    case QM_EVENT_MOTION:
        if (data) storeMotionReport(*static_cast<qm_position*>(data));
        break;
    case QM_EVENT_UNDO_ENTRY:
        pluginState.undoEntryPending = true;
        break;
    case QM_EVENT_BUTTON_PRESS:
        if (data) pressAction(device, static_cast<const qm_button_event*>(data)->action);
        break;
    case QM_EVENT_BUTTON_RELEASE:
        if (data) releaseAction(static_cast<const qm_button_event*>(data)->action);
        break;
    default:
        // Other codes carry nothing the plug-in uses.
        break;
    }
    if (pluginState.motionPending.load() || !pluginState.melQueue.idle()) announceWork();
}
