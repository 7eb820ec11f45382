#pragma once
// The host's event loop, one pass at a time. A pass runs, in order:
//   1. the MEL queued with MGlobal::executeCommandOnIdle (in queue order),
//   2. the "idle" event callbacks,
//   3. the refresh (evaluation of what a viewport would draw).
// Subsystems attach their work to a stage; dvhost's loop and the `idle` command
// call runPass().

#include <functional>

namespace dvhost::idle {

enum class Stage { QueuedCommands = 0, Callbacks = 1, Refresh = 2 };

using HookId = int;
HookId addHook(Stage stage, std::function<void()> hook);
void removeHook(HookId id);

void runPass();

// Asks for a pass as soon as the loop can run one. Any thread: the OS layer
// hands it the plug-ins' wake-ups (a device thread that stored a report).
void requestPass();
// Whether a pass was asked for since the last one began.
bool passRequested();

// The prompt's wait: waits up to `intervalMs` for input on `fd` or a request
// for a pass, then runs a pass when one was asked for or when `intervalMs`
// have gone by since the last. True when `fd` is readable (or closed). Never
// spins: without input or a request it sleeps in the system's wait.
bool waitForInput(int fd, int intervalMs);
// Passes run so far (tests and `idle -settle` use it).
unsigned long passCount();

// `idle -settle` runs passes until every registered condition answers true (then
// one more pass, so work handed over in the last pass is consumed), and fails
// with an error after a timeout. The device scenario commands register "every
// injected event delivered" here. No condition: one pass.
using SettleCondition = std::function<bool()>;
void addSettleCondition(SettleCondition condition);
// A count that grows while awaited work goes on (events a replay has played).
// The timeout of `idle -settle` runs from the last time one grew, so a long
// replay that keeps playing is waited for to its end, and one that stalls is not.
using SettleProgress = std::function<long long()>;
void addSettleProgress(SettleProgress progress);
// Runs passes until settled; false when timeoutMs passed without settling or progress.
bool settle(int timeoutMs);

} // namespace dvhost::idle
