#include "DeviceLink.h"

#include <maya/MEventMessage.h>
#include <maya/MGlobal.h>
#include <maya/MMessage.h>
#include <dvos.h>
#include <quelmar.h>

#include "device/CameraSnapshot.h"
#include "device/DeviceEventHandler.h"
#include "nodes/IdleDispatch.h"
#include "plugin/ActionTable.h"
#include "plugin/PluginState.h"

namespace {

// Main thread only.
dvos::Thread pumpThread;
bool linkStarted = false;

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
    qm_quelmar_binding_map_read(&s.device, s.device.config, "stager_binding_map", &s.bindingMap, ActionTable);
    qm_quelmar_binding_map_set(&s.device, &s.bindingMap);
    qm_quelmar_connect(&s.device);
    qm_quelmar_loop(&s.device, QM_LOOP_THREAD);

    // The handler's first motion report needs the camera before any idle pass has run.
    publishCameraSnapshot();
    s.pumpRunning = 1;
    s.pumpStopping = false;
    if (!pumpThread.start(pump))
        MGlobal::displayWarning("dravelin: the device thread could not be started; the controller is not read");
    s.idleCallbackId = MEventMessage::addEventCallback("idle", idleDispatch);
    linkStarted = true;
}

void stopDeviceLink()
{
    if (!linkStarted) return;
    linkStarted = false;
    PluginState& s = pluginState;

    qm_quelmar_close(&s.device);
    MMessage::removeCallback(s.idleCallbackId);
    s.idleCallbackId = 0;

    // With the idle callback gone nobody consumes a pending motion; the pump
    // must not wait for that, or it never reaches the stop event.
    s.pumpStopping = true;
    if (pumpThread.started()) {
        while (s.pumpRunning.load()) dvos::sleepMs(10);
        // pumpRunning drops inside the handler; the thread is still on its way out of our code.
        pumpThread.join();
    } else {
        // Nobody pumps the queue to deliver the stop event; release the device and the
        // queue now, so the library keeps no pointer into this module's records.
        qm_quelmar_destroy(&s.device);
        // Releasing the device released its queue with it, unless it never got attached.
        if (s.eventQueue.impl) qm_queue_mutex_destroy(&s.eventQueue);
    }
}
