// `liveView -port N` serves the live view (N = 0 picks a free port) and
// returns its URL; `liveView -stop` stops it; `liveView -q` returns the URL,
// or "" when it is not running.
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
    const int chosen = call.has("port") + call.has("stop") + call.query();
    if (chosen != 1) throw MelError("liveView: give one of -port N, -stop or -q");
    if (call.query()) {
        call.result = liveViewUrl();
    } else if (call.has("stop")) {
        stopLiveView();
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
                                       .usage = "liveView (-port N | -stop | -q)",
                                       .flags = {{"p", "port", {ArgType::Int}}, {"s", "stop", {}}, {"q", "query", {}}},
                                       .maxArgs = 0,
                                       .handler = liveViewCommand});
});

} // namespace
} // namespace dvhost::live
