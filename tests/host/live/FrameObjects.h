#pragma once
// The smallest drawn object a frame can carry: a two-point line of the given
// kind at x, so tests can tell objects apart by where they are.

#include <string>

#include "live/Frame.h"

namespace livetest {

inline dvhost::live::FrameObject twoPointObject(unsigned long node, const std::string& id, double x,
                                                const std::string& kind = "curve")
{
    dvhost::live::FrameObject o;
    o.node = node;
    o.id = id;
    o.kind = kind;
    o.world(3, 0) = x;
    o.points = {0, 0, 0, 1, 0, 0};
    o.lines = {{0, 1}};
    return o;
}

} // namespace livetest
