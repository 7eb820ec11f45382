/*
 * Translates between time unit names and MTime units through one constant table, scanned from the
 * front by name or by unit.
 */
#include "api/base/TimeUnitNames.h"

#include <iterator>

namespace dvhost {
namespace {

struct NamedUnit {
    const char* name;
    MTime::Unit unit;
};
// Each name and each unit stands in one row, so a unit found by name leads back to the same name.
const NamedUnit kNames[] = {
    {"hour", MTime::kHours},  {"min", MTime::kMinutes},   {"sec", MTime::kSeconds},     {"millisec", MTime::kMilliseconds},
    {"game", MTime::kGames},  {"film", MTime::kFilm},     {"pal", MTime::kPALFrame},    {"ntsc", MTime::kNTSCFrame},
    {"show", MTime::kShowScan}, {"palf", MTime::kPALField}, {"ntscf", MTime::kNTSCField},
};

} // namespace

std::optional<MTime::Unit> timeUnitNamed(std::string_view name)
{
    for (const NamedUnit& named : kNames)
        if (name == named.name) return named.unit;
    return std::nullopt;
}

const char* timeUnitName(MTime::Unit unit)
{
    for (const NamedUnit& named : kNames)
        if (unit == named.unit) return named.name;
    return "";
}

} // namespace dvhost
