// `keyState -down KEY` / `keyState -up KEY`: holds or lets go of a modifier key
// of the OS layer's stand-in keyboard, which the plug-in reads as it would read
// the real keyboard. KEY is lalt, ralt, lctrl or rctrl.
#include <string>

#include <dvos.h>

#include "core/Init.h"
#include "mel/Command.h"
#include "mel/MelError.h"

namespace dvhost::scenario {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

struct Key {
    const char* name;
    int virtualKey;
};

const Key kKeys[] = {
    {"lalt", dvos::kVkLeftAlt},
    {"ralt", dvos::kVkRightAlt},
    {"lctrl", dvos::kVkLeftCtrl},
    {"rctrl", dvos::kVkRightCtrl},
};

int virtualKeyOf(const std::string& name)
{
    for (const Key& key : kKeys)
        if (name == key.name) return key.virtualKey;
    throw MelError("keyState: \"" + name + "\" is not a key this host tracks; use lalt, ralt, lctrl or rctrl");
}

void keyStateCommand(CommandCall& call)
{
    bool down = call.has("down");
    if (down == call.has("up")) throw MelError("keyState: give exactly one of -down KEY and -up KEY");
    int virtualKey = virtualKeyOf(call.flag(down ? "down" : "up")[0].asString());
    if (!dvos::standin::setKeyDown(virtualKey, down))
        throw MelError("keyState: this system's keyboard is real; its keys cannot be set");
}

const InitHook registerRow(InitStage::Commands, [] {
    mel::CommandTable::instance().add({.name = "keyState",
                                       .usage = "keyState (-down KEY | -up KEY)   KEY: lalt, ralt, lctrl, rctrl",
                                       .flags = {{"d", "down", {ArgType::String}}, {"u", "up", {ArgType::String}}},
                                       .maxArgs = 0,
                                       .handler = keyStateCommand});
});

} // namespace
} // namespace dvhost::scenario
