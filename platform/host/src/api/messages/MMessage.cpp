// MMessage and MEventMessage: callbacks on host events (scene/events/Events.h).
#include <maya/MEventMessage.h>
#include <maya/MMessage.h>

#include "core/MainThread.h"
#include "core/Messages.h"
#include "scene/events/Events.h"

MStatus MMessage::removeCallback(MCallbackId id)
{
    DV_MAIN_THREAD_ONLY("MMessage::removeCallback", MStatus::kFailure);
    // An id that names no registered callback gives kFailure.
    return dvhost::events::remove(id) ? MStatus::kSuccess : MStatus::kFailure;
}

MCallbackId MEventMessage::addEventCallback(const MString& eventName, MMessage::MBasicFunction function,
                                            void* clientData, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MEventMessage::addEventCallback", status, 0);
    std::string error;
    MCallbackId id = dvhost::events::add(eventName.str(), function, clientData, &error);
    // Id 0 is reserved for failure and is also what the off-thread guard returns, so a caller can
    // test the id alone. The reason for the refusal comes back in error.
    if (id == 0) {
        dvhost::messages::error("MEventMessage::addEventCallback: " + error);
        dvSetStatus(status, MStatus::kInvalidParameter);
        return 0;
    }
    dvSetStatus(status, MStatus::kSuccess);
    return id;
}

MStatus MEventMessage::getEventNames(MStringArray& names)
{
    // Cleared first, so the caller gets exactly the current event names, without its earlier
    // entries.
    names.clear();
    for (const std::string& name : dvhost::events::eventNames()) names.append(MString(name));
    return MStatus::kSuccess;
}
