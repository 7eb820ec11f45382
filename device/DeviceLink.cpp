#include "DeviceLink.h"

#include <maya/MEventMessage.h>
#include <maya/MGlobal.h>
#include <maya/MMessage.h>
#include <dvos.h>
#include <quelmar.h>

#include "device/BindingMap.h"
#include "device/CameraSnapshot.h"
#include "device/DeviceEventHandler.h"
#include "nodes/IdleDispatch.h"
#include "plugin/PluginState.h"
#include "plugin/TraceSink.h"
#include "undo/SelectionTracking.h"

namespace {

constexpr unsigned int kPumpStopLimitMs = 5000;

// Main thread only.
dvos::Thread pumpThread;
bool linkStarted = false;

// Waits up to about `limitMs` for the pump to handle the stop event; false when it did not.
bool waitForPumpStop(unsigned int limitMs)
{
    for (unsigned int waited = 0; pluginState.pumpRunning.load(); waited += 10) {
        if (waited >= limitMs) return false;
        dvos::sleepMs(10);
    }
    return true;
}

// A process that ends without unloading the plug-in never runs stopDeviceLink:
// the pump would stay in the device queue's wait and the thread's destructor
// would wait for it for ever, so the process could not exit. When the module's
// statics go (defined after pumpThread, so this runs first) the pump is stopped
// the way an unload stops it, without host calls (the host may be gone), and
// given a moment; one that does not come out is left to the ending process.
struct StopPumpAtExit {
    ~StopPumpAtExit()
    {
        if (!linkStarted || !pumpThread.started()) return;
        pluginState.pumpStopping = true;
        qm_quelmar_close(&pluginState.device);
        if (waitForPumpStop(1000))
            pumpThread.join();
        else
            pumpThread.detach();
    }
} stopPumpAtExit;

// One pass of queue processing per consumed motion: while a report waits for
// the idle dispatcher, the next events stay in the device library's queue.
unsigned long pump()
{
    PluginState& s = pluginState;
    while (s.pumpRunning.load()) {
        while (s.motionPending.load() && !s.pumpStopping.load()) dvos::sleepMs(10);
        // 0: no event can ever arrive (the queue was never made, or its device is gone),
        // so no stop event will either; waiting again would spin.
        if (qm_queue_mutex_wait(&s.eventQueue) == 0) {
            s.pumpRunning = 0;
            break;
        }
        qm_quelmar_queue_process(&s.device);
    }
    return 0;
}

} // namespace

void startDeviceLink()
{
    if (linkStarted) return;
    PluginState& s = pluginState;
    qm_quelmar_create(&s.device, "maya-config");
    qm_queue_mutex_create(&s.eventQueue, 5, handleDeviceEvent, 0);
    qm_quelmar_queue_config_set(&s.device, &s.eventQueue);
    installBindingMap();
    qm_quelmar_connect(&s.device);
    qm_quelmar_loop(&s.device, QM_LOOP_THREAD);

    // The handler's first motion report needs the camera before any idle pass has run.
    publishCameraSnapshot();
    s.pumpRunning = 1;
    s.pumpStopping = false;
    if (!pumpThread.start(pump))
        MGlobal::displayWarning("dravelin: the device thread could not be started; the controller is not read");
    s.idleCallbackId = MEventMessage::addEventCallback("idle", idleDispatch);
    TraceSink("starting selchange CB\n");
    s.selectionCallbackId = MEventMessage::addEventCallback("SelectionChanged", selectionChangedCallback);
    TraceSink("started selchange CB\n");
    linkStarted = true;
}

bool stopDeviceLink()
{
    if (!linkStarted) return true;
    PluginState& s = pluginState;

    qm_quelmar_close(&s.device);
    if (s.idleCallbackId != 0) MMessage::removeCallback(s.idleCallbackId);
    s.idleCallbackId = 0;
    if (s.selectionCallbackId != 0) MMessage::removeCallback(s.selectionCallbackId);
    s.selectionCallbackId = 0;

    // With the idle callback gone nobody consumes a pending motion; the pump
    // must not wait for that, or it never reaches the stop event.
    s.pumpStopping = true;
    if (pumpThread.started()) {
        // The device library delivers the stop event after close; a pump that has
        // not handled it in this time is stuck, and closing the module under it
        // would crash, so the unload is refused instead of hanging.
        if (!waitForPumpStop(kPumpStopLimitMs)) {
            MGlobal::displayError("dravelin: the device thread did not stop; the plug-in stays loaded");
            return false;
        }
        // pumpRunning drops inside the handler; the thread is still on its way out of our code.
        pumpThread.join();
    } else {
        // Nobody pumps the queue to deliver the stop event; release the device and the
        // queue now, so the library keeps no pointer into this module's records.
        qm_quelmar_destroy(&s.device);
        // Releasing the device released its queue with it, unless it never got attached.
        if (s.eventQueue.impl) qm_queue_mutex_destroy(&s.eventQueue);
    }
    linkStarted = false;
    return true;
}
