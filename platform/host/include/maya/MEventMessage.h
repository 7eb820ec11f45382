#pragma once
// Callbacks on named host events: "idle" (once per pass of the event loop),
// "SelectionChanged" (after every real change of the active selection), "Undo"
// and "Redo" (after the queue stepped back or forward), "NewSceneOpened",
// "SceneOpened" and "SceneSaved" (after the scene file was made, read or
// written), "timeChanged" (after the current time changed). getEventNames lists them. An unknown event name or a null function
// fails with kInvalidParameter, reports an error naming the event and returns 0.

#include <maya/MApiExport.h>
#include <maya/MMessage.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

class DV_API MEventMessage : public MMessage {
public:
    static MCallbackId addEventCallback(const MString& eventName, MMessage::MBasicFunction function,
                                        void* clientData = nullptr, MStatus* status = nullptr);
    static MStatus getEventNames(MStringArray& names);
};
