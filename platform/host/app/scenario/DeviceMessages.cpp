#include "DeviceMessages.h"

#include <cstdint>
#include <string>

#include <quelmar.h>

#include "core/Init.h"
#include "core/Messages.h"

namespace dvhost::scenario {
namespace {

thread_local int t_reportedByCaller = 0;

// Called by the library on any of its threads, one message at a time; the
// host's message streams are themselves thread-safe.
void showDeviceMessage(int32_t level, const char* text, void*)
{
    if (t_reportedByCaller > 0) return;
    const std::string line = std::string("quelmar: ") + (text ? text : "");
    if (level == QM_MESSAGE_WARNING)
        messages::warning(line);
    else if (level == QM_MESSAGE_ERROR)
        messages::error(line);
    else
        messages::info(line);
}

InitHook installHandler(InitStage::Late, [] { qm_set_message_handler(showDeviceMessage, nullptr); });

} // namespace

DeviceMessagesReportedByCaller::DeviceMessagesReportedByCaller() { ++t_reportedByCaller; }
DeviceMessagesReportedByCaller::~DeviceMessagesReportedByCaller() { --t_reportedByCaller; }

} // namespace dvhost::scenario
