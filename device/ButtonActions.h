#pragma once
// The built-in button actions and user actions, on the pump thread. Mode
// changes happen here at once; the MEL that tells the menu, the globals and the
// plug-in's commands is queued for the idle dispatcher.
//
//   3DMODE   press and release each toggle 3D mode (held: the mode is switched while held)
//   LOCK     press: cycles all free -> rotation only -> translation only
//   COMP3D   press and release each toggle viewport compensation
//   VPTOGGLE press: switches the device's translation filter between all axes and the dominant one
//   CAMERA, VSSMode  on while held
//   user actions     their press or release MEL

#include <quelmar.h>

void pressAction(qm_device* device, int actionId);
void releaseAction(int actionId);
