#pragma once
// A device configuration: where events come from, how device axes become
// motion, and the binding maps. Plain values, filled by the parser; every
// field has the default an absent key gives.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quelmar {

enum class SourceKind { Inject, Replay, Socket, Spacenav };
enum class ReplayPace { Realtime, Consumer };

struct SourceSettings {
    SourceKind kind = SourceKind::Inject;
    std::string file;                       // replay: the session file
    ReplayPace pace = ReplayPace::Realtime; // replay: timestamps, or one event per drained queue
    std::string socketPath;                 // socket: where to listen; empty: $XDG_RUNTIME_DIR/quelmar.sock
    std::string record;                     // non-empty: every source event is written there
};

// Axes in the order tx, ty, tz, rx, ry, rz.
inline constexpr std::array<const char*, 6> kAxisNames{"tx", "ty", "tz", "rx", "ry", "rz"};

struct AxisSettings {
    bool invert = false;
    double scale = 1.0;
    std::optional<double> deadZone; // device units; absent: the [motion] dead zone
};

struct MotionSettings {
    double translationScale = 0.05;  // scene units per device unit per second
    double rotationScale = 0.004;    // radians per device unit per second
    double deadZone = 0.0;           // device units; values at or below it read as 0
    double sensitivity = 1.0;        // multiplies both scales: one knob for "faster" or "slower"
    bool dominant = false;           // start in the dominant-axis translation filter mode
    double reportPeriod = 1.0 / 60;  // seconds a report covers when it does not say
    double maxReportPeriod = 0.1;    // a report never covers more (the first after a pause)
    double restTime = 0.25;          // seconds without motion that end a gesture
    bool coalesce = true;            // merge motion reports queued behind one another
    std::array<AxisSettings, 6> axes{};
};

struct Binding {
    int32_t button = 0; // physical, 1-based
    std::string action;
    int line = 0;
};

struct BindingMapSettings {
    std::string name;
    std::vector<Binding> bindings; // in button order
};

struct Config {
    std::string name;   // the configuration name
    std::string origin; // the file it came from, or "<built-in NAME>"
    SourceSettings source;
    MotionSettings motion;
    std::vector<BindingMapSettings> maps;

    const BindingMapSettings* findMap(const std::string& mapName) const;
};

} // namespace quelmar

// The handle behind qm_device::config.
struct qm_config {
    quelmar::Config value;
};
