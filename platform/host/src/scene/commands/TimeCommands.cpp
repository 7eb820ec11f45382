// The rows currentTime and currentUnit.
//
// currentTime [-q] [TIME]
//   The current time, in frames of the time unit (film: 24 a second); every
//   new scene starts at frame 1. Given a time, sets it (firing "timeChanged" when
//   it changed) and returns it. -e and -u BOOL are taken as the interactive host
//   takes them and change nothing here. Not undoable, as time changes are not.
// currentUnit -q (-l | -a | -t) [-f]
//   The units MEL and scene files show: "cm", "deg" and the time unit ("film"
//   until set; "centimeter", "degree" with -f). The time unit may be set to any
//   of hour, min, sec, millisec, game, film, pal, ntsc, show, palf, ntscf
//   (MTime::uiUnit); the current time stays the same moment, counted in the new
//   unit (frame 24 of film is frame 30 of ntsc). A scene file's unit applies as
//   the file is read, to the frames that follow (its new scene starts at 1).
//   Setting the linear or angular unit to the one in use is accepted; the host
//   shows no other, so any other is refused.
#include <cmath>

#include <maya/MTime.h>

#include "api/base/TimeUnitNames.h"
#include "core/Init.h"
#include "mel/Command.h"
#include "mel/MelError.h"
#include "scene/events/Events.h"
#include "scene/Scene.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

// In frames of MTime::uiUnit. Main thread only, as every command.
double g_currentTime = 1.0;

void currentTimeCommand(CommandCall& call)
{
    if (call.query()) {
        if (!call.args.empty()) throw MelError("currentTime: -q takes no time");
        call.result = mel::Value(g_currentTime);
        return;
    }
    if (call.args.empty()) throw MelError("currentTime: give the time, or -q to ask for it");
    const double time = call.args[0].asFloat();
    if (!std::isfinite(time)) throw MelError("currentTime: the time must be a finite number");
    const bool changed = time != g_currentTime;
    g_currentTime = time;
    call.result = mel::Value(time);
    if (changed) events::fire("timeChanged");
}

struct UnitRow {
    const char* flag;
    const char* shortName;
    const char* fullName;
};
const UnitRow kUnits[] = {{"linear", "cm", "centimeter"}, {"angle", "deg", "degree"}};

// The time unit: any of them, as MTime::uiUnit.
void timeUnit(CommandCall& call)
{
    if (call.query()) {
        call.result = mel::Value(timeUnitName(MTime::uiUnit()));
        return;
    }
    const std::string wanted = call.flag("time")[0].asString();
    const std::optional<MTime::Unit> unit = timeUnitNamed(wanted);
    if (!unit)
        throw MelError("currentUnit: \"" + wanted +
                       "\" is no time unit; use one of hour, min, sec, millisec, game, film, pal, ntsc, show, palf, ntscf");
    g_currentTime = MTime(g_currentTime, MTime::uiUnit()).as(*unit);
    MTime::setUIUnit(*unit);
}

void currentUnitCommand(CommandCall& call)
{
    int given = call.has("time") ? 1 : 0;
    for (const UnitRow& unit : kUnits) {
        if (!call.has(unit.flag)) continue;
        ++given;
        if (call.query()) {
            call.result = mel::Value(call.has("fullName") ? unit.fullName : unit.shortName);
            continue;
        }
        const std::string wanted = call.flag(unit.flag)[0].asString();
        if (wanted != unit.shortName && wanted != unit.fullName)
            throw MelError(std::string("currentUnit: the host shows ") + unit.flag + " values in " + unit.shortName +
                           " only, not \"" + wanted + "\"");
    }
    if (given != 1) throw MelError("currentUnit: give one of -l, -a and -t");
    if (call.has("time")) timeUnit(call);
}

const InitHook registerRows(InitStage::Commands, [] {
    // The time unit is the user's and outlives the scene; the time is the scene's.
    Scene::instance().addNewSceneHook([](Scene&) { g_currentTime = 1.0; });
    auto& table = mel::CommandTable::instance();
    table.add({.name = "currentTime",
               .usage = "currentTime [-q] [TIME]",
               .flags = {{"q", "query", {}}, {"e", "edit", {}}, {"u", "update", {ArgType::Bool}}},
               .maxArgs = 1,
               .handler = currentTimeCommand});
    table.add({.name = "currentUnit",
               .usage = "currentUnit -q (-l | -a | -t) [-f] | currentUnit (-l | -a | -t) UNIT",
               .flags = {{"q", "query", {}},
                         {"l", "linear", {ArgType::String}},
                         {"a", "angle", {ArgType::String}},
                         {"t", "time", {ArgType::String}},
                         {"f", "fullName", {}}},
               .maxArgs = 0,
               .handler = currentUnitCommand});
});

} // namespace
} // namespace dvhost::scene
