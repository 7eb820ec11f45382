#pragma once
// The host's "idle" callback, the main-thread half of the hand-over from the
// pump thread. Each call, in order:
//   1. runs the MEL queued by button actions, oldest first;
//   2. when a motion report is pending: in 3D, camera or VSS mode consumes it
//      (direct manipulation); otherwise publishes the sums on the newest
//      dravelin node and marks the node dirty so connected attributes follow;
//      with no motion pending it sleeps 10 ms instead;
//   3. refreshes the camera snapshot, then releases the pump for its next pass.

void idleDispatch(void* clientData);
