/*
 * Checks values meant for events before they are used: event codes, raw axis values and pose
 * rotations.
 */
#include "sources/SourceEvent.h"

#include <cmath>
#include <sstream>

#include "config/Config.h"

namespace quelmar {

bool isBareEventCode(int32_t code)
{
    return code != QM_EVENT_STOP && code != QM_EVENT_MOTION && code != QM_EVENT_BUTTON_PRESS &&
           code != QM_EVENT_BUTTON_RELEASE;
}

std::string axesProblem(const std::array<double, 6>& axes)
{
    for (size_t i = 0; i < axes.size(); ++i) {
        // Tested before the range, because NaN compares false with any limit and would pass there.
        if (!std::isfinite(axes[i]))
            return std::string("axis ") + kAxisNames[i] + " is not a finite number";
        if (std::fabs(axes[i]) > kMaxAxisValue) {
            std::ostringstream text;
            text << "axis " << kAxisNames[i] << " " << axes[i] << " is beyond what a controller sends (at most "
                 << kMaxAxisValue << " device units either way)";
            return text.str();
        }
    }
    return {};
}

bool hasUnitRotation(const qm_position& p)
{
    const double length = std::sqrt(p.qx * p.qx + p.qy * p.qy + p.qz * p.qz + p.qw * p.qw);
    // A length of 1.0005 passes and 1.002 does not; an all-zero quaternion has length 0 and fails.
    return std::isfinite(length) && std::fabs(length - 1.0) <= 1e-3;
}

} // namespace quelmar
