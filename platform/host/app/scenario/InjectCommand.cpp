// `qmInject`: controller events made in-process, for scenario scripts and
// tests. Each call injects one event into the connected device whose source is
// "inject"; it goes the way a real controller's event goes (scaling, binding
// map, coalescing) and reaches the plug-in through the device library's queue.
// `idle -settle` then runs the event loop until everything injected was handled;
// `qmInject -wait` only waits, without running the event loop, until the
// plug-in's device thread has taken everything injected or is itself waiting
// for the event loop (it asked for a pass: what it stored is still pending, and
// what it has not taken waits behind it).
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <quelmar_inject.h>

#include "DeviceMessages.h"
#include "core/Idle.h"
#include "core/Init.h"
#include "mel/Command.h"
#include "mel/MelError.h"

namespace dvhost::scenario {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

const char* const kActions[] = {"reset", "motion", "axes", "press", "release", "undoEntry", "event", "wait"};

constexpr auto kWaitLimit = std::chrono::seconds(10);

void waitDelivered()
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (qm_inject_pending() > 0 && !idle::passRequested()) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw MelError("qmInject: -wait: " + std::to_string(qm_inject_pending()) +
                           " injected events still not handled after 10 s (is the device thread running?)");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void check(int32_t result, const std::string& what, DeviceMessagesReportedByCaller& messages)
{
    if (result == QM_OK) return;
    // The reason goes into this command's error; shown once, not twice.
    messages.drop(qm_last_error());
    if (result == QM_ERR_STATE)
        throw MelError("qmInject: " + what + ": no connected device takes injected events (is the plug-in loaded, "
                       "with a device configuration whose source is inject?)");
    throw MelError("qmInject: " + what + ": " + qm_last_error());
}

std::vector<double> numbers(const CommandCall& call, const char* flag)
{
    std::vector<double> out;
    for (const mel::Value& v : call.flag(flag)) out.push_back(v.asFloat());
    return out;
}

void injectCommand(CommandCall& call)
{
    DeviceMessagesReportedByCaller messages;
    std::string action;
    for (const char* name : kActions) {
        if (!call.has(name)) continue;
        if (!action.empty() || call.count(name) > 1)
            throw MelError("qmInject: give one event per call (-" + (action.empty() ? name : action) + " and -" +
                           name + ")");
        action = name;
    }
    if (action.empty())
        throw MelError(
            "qmInject: say which event: -reset, -motion, -axes, -press, -release, -undoEntry or -event (or -wait)");

    if (action == "reset") {
        check(qm_inject_reset(), "-reset", messages);
    } else if (action == "motion") {
        std::vector<double> v = numbers(call, "motion");
        qm_position pose{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        check(qm_inject_pose(&pose), "-motion", messages);
    } else if (action == "axes") {
        std::vector<double> v = numbers(call, "axes");
        check(qm_inject_axes(v.data(), 0.0), "-axes", messages);
    } else if (action == "press") {
        check(qm_inject_press(call.flag("press")[0].asInt()), "-press", messages);
    } else if (action == "release") {
        check(qm_inject_release(call.flag("release")[0].asInt()), "-release", messages);
    } else if (action == "undoEntry") {
        check(qm_inject_undo_entry(), "-undoEntry", messages);
    } else if (action == "event") {
        check(qm_inject_code(call.flag("event")[0].asInt()), "-event", messages);
    } else {
        waitDelivered();
    }
}

const std::vector<ArgType> kFloats6(6, ArgType::Float);
const std::vector<ArgType> kFloats7(7, ArgType::Float);

const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add(
        {.name = "qmInject",
         .usage = "qmInject (-reset | -motion TX TY TZ QX QY QZ QW | -axes X Y Z RX RY RZ | -press BUTTON | "
                  "-release BUTTON | -undoEntry | -event CODE | -wait)",
         .flags = {{"rs", "reset", {}},
                   {"m", "motion", kFloats7},
                   {"a", "axes", kFloats6},
                   {"p", "press", {ArgType::Int}},
                   {"rl", "release", {ArgType::Int}},
                   {"u", "undoEntry", {}},
                   {"ev", "event", {ArgType::Int}},
                   {"w", "wait", {}}},
         .maxArgs = 0,
         .handler = injectCommand});
    // Settled once the plug-in's handler has been given every injected event,
    // and a session played into the inject source (the live page's replay) has ended.
    idle::addSettleCondition([] { return qm_inject_pending() == 0; });
    idle::addSettleCondition([] { return qm_inject_playing() == 0; });
});

} // namespace
} // namespace dvhost::scenario
