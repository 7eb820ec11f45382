#pragma once
// The link to the controller: the device, its event queue and binding map, the
// pump thread on which the device library calls the event handler, the host's
// idle callback that consumes what the handler stored, and the selection
// callback that keeps the undo store in step. Main thread.

// Creates and connects the device from the configuration "maya-config", reads
// the binding map "stager_binding_map" against the action table, starts the
// pump thread and installs the idle dispatcher and the selection callback. Device results are not looked
// at: a device that cannot be opened leaves a plug-in that works without it.
void startDeviceLink();

// Closes the device, removes both callbacks and waits for the pump thread
// to end, so no thread is left in the plug-in's code. Returns at once when the
// link was never started. A motion still pending is not consumed. False (with
// an error shown) when the pump did not stop within a few seconds: the module
// must then stay loaded.
bool stopDeviceLink();

// For a process that ends without unloading the plug-in (run when the plug-in's
// state is taken down, before any of it goes): closes the device and waits,
// briefly, for the pump thread, so no event is handled into freed state. No
// host call: the host may be gone already.
void stopDeviceLinkAtExit();
