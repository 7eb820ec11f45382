#pragma once
// Callbacks on named host events: "idle" (once per pass of the event loop) and
// "SelectionChanged" (after every real change of the active selection). An
// unknown event name or a null function fails with kInvalidParameter, reports
// an error naming the event and returns 0.

#include <maya/MApiExport.h>
#include <maya/MMessage.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

class DV_API MEventMessage : public MMessage {
public:
    static MCallbackId addEventCallback(const MString& eventName, MMessage::MBasicFunction function,
                                        void* clientData = nullptr, MStatus* status = nullptr);
    static void getEventNames(MStringArray& names);
};
