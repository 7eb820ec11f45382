#include "sources/SourceEvent.h"

#include <cmath>

namespace quelmar {

bool isBareEventCode(int32_t code)
{
    return code != QM_EVENT_STOP && code != QM_EVENT_MOTION && code != QM_EVENT_BUTTON_PRESS &&
           code != QM_EVENT_BUTTON_RELEASE;
}

bool hasUnitRotation(const qm_position& p)
{
    const double length = std::sqrt(p.qx * p.qx + p.qy * p.qy + p.qz * p.qz + p.qw * p.qw);
    return std::isfinite(length) && std::fabs(length - 1.0) <= 1e-3;
}

} // namespace quelmar
