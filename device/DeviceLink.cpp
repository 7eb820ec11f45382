#include "DeviceLink.h"

#include <maya/MEventMessage.h>
#include <maya/MGlobal.h>
#include <maya/MMessage.h>
#include <dvos.h>
#include <quelmar.h>

#include "device/InstallBindingMap.h"
#include "device/CameraSnapshot.h"
#include "device/DeviceEventHandler.h"
#include "device/HandOver.h"
#include "nodes/IdleDispatch.h"
#include "plugin/PluginState.h"
#include "plugin/TraceSink.h"
#include "undo/SelectionTracking.h"

namespace {

constexpr unsigned int kPumpStopLimitMs = 5000;
constexpr unsigned int kPumpStopAtExitLimitMs = 1000;
// The pump looks again at least this often, whatever it waits for.
constexpr int kQueueWaitMs = 10;

// Main thread only.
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

// Stops the pump's waits for the main thread: nobody consumes its hand-overs any more.
void releasePump()
{
    pluginState.pumpStopping = true;
    announceHandedBack();
}

// One pass of queue processing per consumed motion: while a report waits for
// the idle dispatcher, the next events stay in the device library's queue.
unsigned long pump()
{
    PluginState& s = pluginState;
    while (s.pumpRunning.load()) {
        waitForMainThread(true);
        switch (qm_queue_mutex_wait_timeout(&s.eventQueue, kQueueWaitMs)) {
        case QM_WAIT_EVENTS:
            qm_quelmar_queue_process(&s.device);
            break;
        case QM_WAIT_TIMEOUT:
            break;
        default:
            // No event can ever arrive (the queue was never made, or its device is
            // gone), so no stop event will either.
            s.pumpRunning = 0;
            break;
        }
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
    if (!s.pumpThread.start(pump))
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
    releasePump();
    if (s.pumpThread.started()) {
        // The device library delivers the stop event after close; a pump that has
        // not handled it in this time is stuck, and closing the module under it
        // would crash, so the unload is refused instead of hanging.
        if (!waitForPumpStop(kPumpStopLimitMs)) {
            MGlobal::displayError("dravelin: the device thread did not stop; the plug-in stays loaded");
            return false;
        }
        // pumpRunning drops inside the handler; the thread is still on its way out of our code.
        s.pumpThread.join();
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

void stopDeviceLinkAtExit()
{
    if (!linkStarted) return;
    PluginState& s = pluginState;
    releasePump();
    qm_quelmar_close(&s.device);
    if (!s.pumpThread.started()) return;
    if (waitForPumpStop(kPumpStopAtExitLimitMs))
        s.pumpThread.join();
    else
        s.pumpThread.detach();
    linkStarted = false;
}
