#include "scene/events/Events.h"

#include <algorithm>
#include <array>

namespace dvhost::events {
namespace {

// The events of the interactive host that a host without a user interface also
// has; each is fired where its change happens.
constexpr std::array<std::string_view, 8> kEvents{"idle",       "SelectionChanged", "Undo",       "Redo",
                                                  "NewSceneOpened", "SceneOpened",  "SceneSaved",  "timeChanged"};

struct Callback {
    MCallbackId id;
    std::string eventName;
    Function function;
    void* clientData;
};

std::vector<Callback>& callbacks()
{
    static std::vector<Callback> list;
    return list;
}

MCallbackId g_lastId = 0;

} // namespace

bool isKnown(std::string_view eventName)
{
    return std::find(kEvents.begin(), kEvents.end(), eventName) != kEvents.end();
}

std::vector<std::string> eventNames() { return {kEvents.begin(), kEvents.end()}; }

MCallbackId add(std::string_view eventName, Function function, void* clientData, std::string* error)
{
    if (!isKnown(eventName)) {
        if (error) *error = "unknown event \"" + std::string(eventName) + "\"";
        return 0;
    }
    if (!function) {
        if (error) *error = "no callback function given for event \"" + std::string(eventName) + "\"";
        return 0;
    }
    callbacks().push_back({++g_lastId, std::string(eventName), function, clientData});
    return g_lastId;
}

bool remove(MCallbackId id)
{
    auto& list = callbacks();
    auto it = std::find_if(list.begin(), list.end(), [&](const Callback& c) { return c.id == id; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void fire(std::string_view eventName)
{
    // Ids taken up front: callbacks added meanwhile wait for the next firing; each
    // id is looked up again before its call, so a removed one is skipped.
    std::vector<MCallbackId> ids;
    for (const auto& callback : callbacks())
        if (callback.eventName == eventName) ids.push_back(callback.id);
    for (MCallbackId id : ids) {
        auto& list = callbacks();
        auto it = std::find_if(list.begin(), list.end(), [&](const Callback& c) { return c.id == id; });
        if (it == list.end()) continue;
        Function function = it->function;
        void* clientData = it->clientData;
        function(clientData);
    }
}

std::vector<Installed> installed()
{
    std::vector<Installed> out;
    for (const auto& callback : callbacks()) out.push_back({callback.id, callback.eventName, callback.function});
    return out;
}

} // namespace dvhost::events
