// The `idle` row: runs passes of the event loop, a given number or until settled.
#include <string>

#include "core/Idle.h"
#include "core/Interrupt.h"
#include "core/Init.h"
#include "mel/Command.h"
#include "mel/MelError.h"

namespace dvhost::idle {
namespace {

using mel::ArgType;
using mel::MelError;

constexpr int kDefaultSettleTimeoutMs = 10000;

void idleCommand(mel::CommandCall& call)
{
    const bool settleMode = call.has("settle");
    // Flag conflicts are refused before any pass runs, so a refused call has no effect on the
    // loop.
    if (settleMode && call.has("count")) throw MelError("idle: -count and -settle do not go together");
    if (!settleMode && call.has("timeout")) throw MelError("idle: -timeout goes only with -settle");
    if (settleMode) {
        int timeoutMs = call.has("timeout") ? call.flag("timeout")[0].asInt() : kDefaultSettleTimeoutMs;
        // Zero is valid: settle then tests the conditions once, running one pass if they hold and
        // failing without a pass if not.
        if (timeoutMs < 0) throw MelError("idle: -timeout must be 0 or more, not " + std::to_string(timeoutMs));
        if (!settle(timeoutMs)) {
            // settle returns false for an interrupt and for a timeout alike; the request is still
            // set after it, which tells the two apart.
            if (interrupt::pending()) throw MelError(std::string("idle: ") + interrupt::kMessage);
            throw MelError("idle: not settled after " + std::to_string(timeoutMs) + " ms");
        }
        return;
    }
    int count = call.has("count") ? call.flag("count")[0].asInt() : 1;
    if (count < 0) throw MelError("idle: -count must be 0 or more, not " + std::to_string(count));
    for (int i = 0; i < count; ++i) {
        // Asked before each pass: an interrupt during the second of five lets that pass finish and
        // stops before the third. One that comes during the last pass raises no error here.
        if (interrupt::pending()) throw MelError(std::string("idle: ") + interrupt::kMessage);
        runPass();
    }
}

const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add({.name = "idle",
                                       .usage = "idle [-n COUNT] [-settle [-timeout MS]]",
                                       .flags = {{"n", "count", {ArgType::Int}},
                                                 {"s", "settle", {}},
                                                 {"t", "timeout", {ArgType::Int}}},
                                       .maxArgs = 0,
                                       .handler = idleCommand});
});

} // namespace
} // namespace dvhost::idle
