#pragma once
// One motion report of the controller, on the pump thread.

#include <quelmar.h>

// Adds the raw report to the sums, then turns it into the last motion:
// viewport compensation (when on) and the axis gains. The processed motion
// replaces `report` in place and becomes `lastMotion`; `motionPending` is set.
void storeMotionReport(qm_position& report);
