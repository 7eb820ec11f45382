#pragma once
// The device library's event handler, called on the pump thread from
// qm_quelmar_queue_process, one event at a time. It keeps the motion sums and
// the last motion up to date, carries out the button actions and marks the
// stop. It never calls the host: MEL of button actions is queued for the idle
// dispatcher and the camera comes from the main thread's snapshot.

#include <cstdint>

#include <quelmar.h>

void handleDeviceEvent(qm_device* device, int32_t type, void* data);
