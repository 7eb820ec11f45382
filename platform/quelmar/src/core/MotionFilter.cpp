#include "core/MotionFilter.h"

#include <cmath>

#include "core/Pose.h"

namespace quelmar {

double MotionFilter::effectivePeriod(double period) const
{
    if (!(period > 0) || period > settings_.maxReportPeriod)
        return settings_.reportPeriod;
    return period;
}

std::optional<qm_position> MotionFilter::apply(const std::array<double, 6>& axes, double period, int filterMode)
{
    std::array<double, 6> v{};
    bool moving = false;
    for (size_t i = 0; i < 6; ++i) {
        const AxisSettings& a = settings_.axes[i];
        const double deadZone = a.deadZone.value_or(settings_.deadZone);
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
    qm_position motion = pose::identity();
    double t[3] = {v[0] * settings_.translationScale * dt, v[1] * settings_.translationScale * dt,
                   v[2] * settings_.translationScale * dt};
    if (filterMode == QM_FILTER_DOMINANT) {
        int largest = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(t[i]) > std::fabs(t[largest]))
                largest = i;
        if (dominant_ < 0 || t[dominant_] == 0.0 ||
            std::fabs(t[largest]) > kDominantHysteresis * std::fabs(t[dominant_]))
            dominant_ = t[largest] != 0.0 ? largest : -1;
        for (int i = 0; i < 3; ++i)
            if (i != dominant_)
                t[i] = 0.0;
    }
    motion.tx = t[0];
    motion.ty = t[1];
    motion.tz = t[2];
    pose::setRotationVector(motion, {v[3] * settings_.rotationScale * dt, v[4] * settings_.rotationScale * dt,
                                     v[5] * settings_.rotationScale * dt});
    return motion;
}

} // namespace quelmar
