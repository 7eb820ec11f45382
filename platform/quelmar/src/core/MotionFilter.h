#pragma once
// Device axes to a motion report: dead zone (the axis's own, else the common
// one), invert and scale per axis, the configured scales times the sensitivity
// times the period the report covers (so motion does not depend on the report
// rate), and the translation filter mode.

#include <array>
#include <optional>

#include "config/Config.h"
#include "quelmar.h"

namespace quelmar {

// One report's motion from device axes, under either translation filter mode.
struct AxesMotion {
    qm_position motion;                     // every translation axis (QM_FILTER_ALL_AXES)
    std::array<double, 3> dominantOnly{};   // the translation with only the dominant axis (QM_FILTER_DOMINANT)

    // The motion as delivered under `filterMode`.
    qm_position as(int filterMode) const;
};

class MotionFilter {
public:
    // Another translation axis takes over as the dominant one only when it is
    // this many times larger; near-equal axes would otherwise flicker.
    static constexpr double kDominantHysteresis = 1.5;

    explicit MotionFilter(const MotionSettings& settings) : settings_(settings) {}

    // The period a report counts for: `period` when it is usable, else the
    // configured report period (a report after a pause says it covers the
    // whole pause).
    double effectivePeriod(double period) const;

    // The motion of one report, or nullopt when every axis is at rest. The
    // dominant axis is followed on every report, so the motion carries both
    // translations and the filter mode in force when it is delivered picks one:
    // a mode changed by a button applies to the motion after that button.
    std::optional<AxesMotion> apply(const std::array<double, 6>& axes, double period);

    // The controller is at rest: the next motion chooses its dominant axis afresh.
    void rest() { dominant_ = -1; }

private:
    MotionSettings settings_;
    int dominant_ = -1;
};

} // namespace quelmar
