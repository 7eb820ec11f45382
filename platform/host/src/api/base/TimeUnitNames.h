#pragma once
// The names MEL and scene files give the time units ("currentUnit -t ntsc",
// "currentUnit -l centimeter -a degree -t film;"). One table, so the command, the
// file reader and the file writer agree on every name.
// Pure functions: callable from any thread.

#include <optional>
#include <string_view>

#include <maya/MTime.h>

namespace dvhost {

// The unit a name stands for; empty for a name that is no time unit.
std::optional<MTime::Unit> timeUnitNamed(std::string_view name);
// The name of a unit ("film"); "" for kInvalid and kLast.
const char* timeUnitName(MTime::Unit unit);

} // namespace dvhost
