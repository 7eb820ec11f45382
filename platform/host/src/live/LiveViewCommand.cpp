// `liveView -port N` serves the live view (N = 0 picks a free port) and
// returns its URL; `liveView -stop` stops it; `liveView -q` returns the URL,
// or "" when it is not running; `liveView -waitForPage SECONDS` runs the event
// loop until a page is connected (1) or the time is up (0).
#include <stdexcept>

#include "core/Init.h"
#include "live/LiveView.h"
#include "mel/Command.h"
#include "mel/MelError.h"

namespace dvhost::live {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

void liveViewCommand(CommandCall& call)
{
    const int chosen = call.has("port") + call.has("stop") + call.has("waitForPage") + call.query();
    if (chosen != 1) throw MelError("liveView: give one of -port N, -stop, -waitForPage SECONDS or -q");
    if (call.query()) {
        call.result = liveViewUrl();
    } else if (call.has("stop")) {
        stopLiveView();
    } else if (call.has("waitForPage")) {
        const double seconds = call.flag("waitForPage")[0].asFloat();
        if (!(seconds >= 0)) throw MelError("liveView: -waitForPage needs seconds, 0 or more");
        try {
            call.result = waitForPage(seconds);
        } catch (const std::runtime_error& e) {
            throw MelError(std::string("liveView: -waitForPage: ") + e.what());
        }
    } else {
        try {
            call.result = startLiveView(call.flag("port")[0].asInt());
        } catch (const std::runtime_error& e) {
            throw MelError(std::string("liveView: ") + e.what());
        }
    }
}

const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add({.name = "liveView",
                                       .usage = "liveView (-port N | -stop | -waitForPage SECONDS | -q)",
                                       .flags = {{"p", "port", {ArgType::Int}},
                                                 {"s", "stop", {}},
                                                 {"wp", "waitForPage", {ArgType::Float}},
                                                 {"q", "query", {}}},
                                       .maxArgs = 0,
                                       .handler = liveViewCommand});
});

} // namespace
} // namespace dvhost::live
