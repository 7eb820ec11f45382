/*
 * Converts a leaf's number between its held and shown form, dividing or multiplying times by the
 * length of one UI time unit: at 24 frames per second, 2 held seconds show as 48.
 */
#include "scene/values/ShownUnits.h"

#include <maya/MTime.h>

#include "math/Angles.h"
#include "scene/values/Attribute.h"

namespace dvhost::scene {
namespace {

// Asked of MTime at each call, since the UI unit can change between conversions.
double secondsPerShownTime() { return MTime::secondsPer(MTime::uiUnit()); }

} // namespace

double shownNumber(const Attribute& leaf, double held)
{
    if (leaf.isAngle()) return math::degrees(held);
    if (leaf.time) return held / secondsPerShownTime();
    return held;
}

double heldNumber(const Attribute& leaf, double shown)
{
    if (leaf.isAngle()) return math::radians(shown);
    if (leaf.time) return shown * secondsPerShownTime();
    return shown;
}

} // namespace dvhost::scene
