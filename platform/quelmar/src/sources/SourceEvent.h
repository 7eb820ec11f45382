#pragma once
// What a source reports, before the device turns it into queued events:
// device axes are still raw, buttons are still physical numbers.

#include <array>
#include <cstdint>
#include <string>

#include "quelmar.h"

namespace quelmar {

enum class SourceEventKind {
    Axes,         // six device axes tx, ty, tz, rx, ry, rz over `period` seconds
    Pose,         // an exact motion report
    Press,        // physical button `value` (1-based)
    Release,
    Reset,
    UndoEntry,
    Code,         // event type `value` without payload
    Connected,    // the link to the controller is up
    Disconnected  // the link is lost
};

struct SourceEvent {
    SourceEventKind kind = SourceEventKind::Reset;
    double time = 0;    // seconds on the source's own clock
    double period = 0;  // Axes: seconds covered; 0: the configured report period
    std::array<double, 6> axes{};
    qm_position pose{0, 0, 0, 0, 0, 0, 1};
    int32_t value = 0;
    bool injected = false; // made in-process (counted until delivered)
};

// Codes a bare event may not use: those that carry a payload, and stop, which
// only closing a device sends.
bool isBareEventCode(int32_t code);

// The largest axis value (either sign, device units) a controller can send:
// real axes are 16-bit, so this is far beyond any, yet small enough that the
// scaled motion and its rotation angle stay finite numbers.
inline constexpr double kMaxAxisValue = 1e6;

// Why the six axis values cannot come from a controller ("axis rz 3e+200 is
// ..."), or empty when they can.
std::string axesProblem(const std::array<double, 6>& axes);

// Whether the quaternion of a pose is unit length, within what a text with a
// few decimals gives.
bool hasUnitRotation(const qm_position& pose);

} // namespace quelmar
