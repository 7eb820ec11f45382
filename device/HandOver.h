#pragma once
// The hand-over between the pump thread and the main thread: the pump hands a
// motion report or a button's MEL to the main thread and waits until it is
// consumed before it delivers the next event, so every event's effect is in
// force before the next one is handled. Every wait is at most 10 ms at a time
// and ends as soon as the other side signals.

// Pump thread: waits while the main thread has something of the pump's to
// finish: a pending motion when `includingMotion`, and always MEL not yet run.
// Ends at once when the unload is stopping the pump.
void waitForMainThread(bool includingMotion);

// Pump thread, after it stored a report or queued MEL: ends the idle
// dispatcher's wait and asks the host's event loop for a pass.
void announceWork();

// Main thread: waits at most 10 ms for the pump to announce work; true when it did.
bool waitForWork();

// Main thread, after it consumed a report or ran queued MEL.
void announceHandedBack();
