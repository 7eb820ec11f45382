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

    // The motion of one report, or nullopt when every axis is at rest.
    // `filterMode` is QM_FILTER_ALL_AXES or QM_FILTER_DOMINANT.
    std::optional<qm_position> apply(const std::array<double, 6>& axes, double period, int filterMode);

    // The controller is at rest: the next motion chooses its dominant axis afresh.
    void rest() { dominant_ = -1; }

private:
    MotionSettings settings_;
    int dominant_ = -1;
};

} // namespace quelmar
