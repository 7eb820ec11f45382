#include "DeviceMessages.h"

#include <cstdint>
#include <string>
#include <vector>

#include <quelmar.h>

#include "core/Init.h"
#include "core/Messages.h"

namespace dvhost::scenario {
namespace {

struct HeldMessage {
    int32_t level;
    std::string text;
};

// Messages of this thread's calls while a DeviceMessagesReportedByCaller is alive.
thread_local int t_holding = 0;
thread_local std::vector<HeldMessage> t_held;

void show(int32_t level, const std::string& text)
{
    const std::string line = "quelmar: " + text;
    if (level == QM_MESSAGE_WARNING)
        messages::warning(line);
    else if (level == QM_MESSAGE_ERROR)
        messages::error(line);
    else
        messages::info(line);
}

// Called by the library on any of its threads, one message at a time; the
// host's message streams are themselves thread-safe.
void showDeviceMessage(int32_t level, const char* text, void*)
{
    std::string message = text ? text : "";
    if (t_holding > 0)
        t_held.push_back({level, std::move(message)});
    else
        show(level, message);
}

InitHook installHandler(InitStage::Late, [] { qm_set_message_handler(showDeviceMessage, nullptr); });

} // namespace

DeviceMessagesReportedByCaller::DeviceMessagesReportedByCaller() { ++t_holding; }

DeviceMessagesReportedByCaller::~DeviceMessagesReportedByCaller()
{
    if (--t_holding > 0) return;
    std::vector<HeldMessage> held;
    held.swap(t_held);
    for (const HeldMessage& m : held) show(m.level, m.text);
}

void DeviceMessagesReportedByCaller::drop(const std::string& text)
{
    std::erase_if(t_held, [&](const HeldMessage& m) { return m.level == QM_MESSAGE_ERROR && m.text == text; });
}

} // namespace dvhost::scenario
