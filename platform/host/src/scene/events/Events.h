#pragma once
// Host events and their callbacks. Known events: "idle" (fired once per pass of
// the event loop, at idle::Stage::Callbacks), "SelectionChanged" (fired by the
// selection after every real change of the active selection), "Undo" and "Redo"
// (after the undo / redo command stepped the queue), "NewSceneOpened",
// "SceneOpened" and "SceneSaved" (after file -new, -open and -save succeeded),
// "timeChanged" (after currentTime set a new time).
//
// Callbacks run in the order installed. A callback may add or remove callbacks
// while an event fires: one added then first runs at the next firing, one removed
// does not run again, not even later in the same firing. Ids are never reused.

#include <string>
#include <string_view>
#include <vector>

#include <maya/MTypes.h>

namespace dvhost::events {

using Function = void (*)(void* clientData);

bool isKnown(std::string_view eventName);
std::vector<std::string> eventNames();
// 0 (and a description in *error) for an unknown event or a null function.
MCallbackId add(std::string_view eventName, Function function, void* clientData, std::string* error);
// False for an id that is not installed.
bool remove(MCallbackId id);
void fire(std::string_view eventName);

struct Installed {
    MCallbackId id;
    std::string eventName;
    Function function;
};
std::vector<Installed> installed();

} // namespace dvhost::events
