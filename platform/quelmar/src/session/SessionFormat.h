#pragma once
// The session line format, shared by session files (replay, recording) and
// the socket feed. One event a line:
//
//   line  := [ time event ] [ "#" comment ]
//   time  := seconds since the start, a decimal >= 0, never less than the
//            previous line's
//   event := "axes" tx ty tz rx ry rz [period]   device axes (device units),
//                                                 period in seconds
//          | "pose" tx ty tz qx qy qz qw          an exact motion report
//          | "press" BUTTON | "release" BUTTON   physical button, 1-based
//          | "reset" | "undo" | "disconnect"
//          | "code" CODE                          an event without payload
//
// Fields are separated by spaces or tabs; a line ends at "\n" (a "\r" before
// it is ignored). An axes line without a period covers the time since the
// previous axes line.

#include <optional>
#include <string>
#include <string_view>

#include "sources/SourceEvent.h"

namespace quelmar {

// Reads lines of one stream in order, keeping what the order rules need.
class SessionReader {
public:
    struct Result {
        std::optional<SourceEvent> event; // none for a blank or comment line, or on error
        std::string error;                // why the line was refused; empty when it was not
    };

    Result readLine(std::string_view line);

private:
    bool started_ = false;
    double lastTime_ = 0;
    std::optional<double> lastAxesTime_;
};

// The line (without "\n") that reads back as `event`; Connected has none (empty).
std::string formatSessionLine(const SourceEvent& event);

} // namespace quelmar
