#include "HandOver.h"

#include <dvos.h>

#include "plugin/PluginState.h"

namespace {

// The upper bound of every wait of the hand-over: no side is ever kept longer
// than this from looking again (the unload, a missed signal).
constexpr unsigned int kWaitMs = 10;

bool mainThreadBusy(const PluginState& s, bool includingMotion)
{
    return (includingMotion && s.motionPending.load()) || !s.melQueue.idle();
}

} // namespace

void waitForMainThread(bool includingMotion)
{
    PluginState& s = pluginState;
    while (mainThreadBusy(s, includingMotion) && !s.pumpStopping.load()) s.handedBack.waitFor(kWaitMs);
}

void announceWork()
{
    pluginState.workReady.notify();
    dvos::wakeEventLoop();
}

bool waitForWork() { return pluginState.workReady.waitFor(kWaitMs); }

void announceHandedBack() { pluginState.handedBack.notify(); }
