#include "LiveServe.h"

#include <csignal>

#include "core/Idle.h"
#include "core/Interrupt.h"
#include "core/Messages.h"
#include "live/LiveView.h"
#include "ui/Quit.h"

namespace dvhost::app {
namespace {

// As often as the prompt runs its passes when nothing asks for one sooner.
constexpr int kIdleIntervalMs = 10;

void onSignal(int) { interrupt::request(); }

} // namespace

void serveLiveViewUntilStopped()
{
    if (live::liveViewUrl().empty() || ui::quitRequested()) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    messages::info("Live view: serving " + live::liveViewUrl() + " until Ctrl-C");
    while (!interrupt::pending() && !ui::quitRequested()) idle::waitForInput(-1, kIdleIntervalMs);
    interrupt::clear();
}

} // namespace dvhost::app
