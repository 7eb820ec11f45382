/*
 * Turns six raw axis values into the translation and rotation of one report. apply() shapes each
 * axis, stops early when nothing moves, then multiplies by scales, sensitivity and time. It keeps
 * the dominant translation axis in dominant_ from one report to the next, so reports must come in
 * order. The result carries both translations, and as() picks one later.
 */
#include "core/MotionFilter.h"

#include <cmath>

#include "core/Pose.h"

namespace quelmar {

double MotionFilter::effectivePeriod(double period) const
{
    // Written as a negated test so that a NaN period falls back too, like zero and negative ones.
    if (!(period > 0) || period > settings_.maxReportPeriod)
        return settings_.reportPeriod;
    return period;
}

qm_position AxesMotion::as(int filterMode) const
{
    qm_position out = motion;
    if (filterMode == QM_FILTER_DOMINANT) {
        out.tx = dominantOnly[0];
        out.ty = dominantOnly[1];
        out.tz = dominantOnly[2];
    }
    return out;
}

std::optional<AxesMotion> MotionFilter::apply(const std::array<double, 6>& axes, double period)
{
    std::array<double, 6> v{};
    bool moving = false;
    for (size_t i = 0; i < 6; ++i) {
        const AxisSettings& a = settings_.axes[i];
        const double deadZone = a.deadZone.value_or(settings_.deadZone);
        // Compared in raw device units, before the scale, and not subtracted: with a dead zone of
        // 10, an input of 11 stays 11.
        double x = std::fabs(axes[i]) <= deadZone ? 0.0 : axes[i];
        if (a.invert)
            x = -x;
        v[i] = x * a.scale;
        moving = moving || v[i] != 0.0;
    }
    if (!moving) {
        rest();
        return std::nullopt;
    }
    const double dt = effectivePeriod(period) * settings_.sensitivity;
    const double t[3] = {v[0] * settings_.translationScale * dt, v[1] * settings_.translationScale * dt,
                         v[2] * settings_.translationScale * dt};
    int largest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(t[i]) > std::fabs(t[largest]))
            largest = i;
    // With x held at 2.0, y at 2.9 leaves x dominant and y at 3.1 takes over. A held axis that
    // drops to zero gives way at once; pure rotation leaves -1.
    if (dominant_ < 0 || t[dominant_] == 0.0 || std::fabs(t[largest]) > kDominantHysteresis * std::fabs(t[dominant_]))
        dominant_ = t[largest] != 0.0 ? largest : -1;

    AxesMotion out{pose::identity()};
    out.motion.tx = t[0];
    out.motion.ty = t[1];
    out.motion.tz = t[2];
    for (int i = 0; i < 3; ++i)
        out.dominantOnly[static_cast<size_t>(i)] = i == dominant_ ? t[i] : 0.0;
    pose::setRotationVector(out.motion, {v[3] * settings_.rotationScale * dt, v[4] * settings_.rotationScale * dt,
                                         v[5] * settings_.rotationScale * dt});
    return out;
}

} // namespace quelmar
