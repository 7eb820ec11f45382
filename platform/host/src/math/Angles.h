#pragma once
// Degrees and radians. The API and the data blocks hold radians; MEL, scene
// files and the default cameras' settings show degrees. Every conversion in the
// host goes through these two, so a value is shown and read back the same way
// whichever path it takes.
// Pure functions: callable from any thread.

#include <numbers>

namespace dvhost::math {

constexpr double radians(double degrees) { return degrees * (std::numbers::pi / 180.0); }
constexpr double degrees(double radians) { return radians * (180.0 / std::numbers::pi); }

} // namespace dvhost::math
