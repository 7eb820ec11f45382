#pragma once
// Channels recorded over time, as a line plot (cairo) and as CSV.

#include <string>
#include <vector>

#include "render/Picture.h"

namespace dvhost::render {

struct ChannelRecord {
    std::vector<std::string> names;          // "box.translateX", one per channel
    std::vector<double> times;               // seconds from the first sample
    std::vector<std::vector<double>> values; // per channel, one per time; NaN where it could not be read
};

// "time,box.translateX,...", then one line per sample; unread values are empty.
// Node and attribute names hold no commas or quotes, so nothing needs quoting.
std::string channelCsv(const ChannelRecord& record);

// Title, a line per channel in its own colour, axes with labelled ticks (time
// in seconds across, the channels' values up) and a legend.
void drawChannelPlot(Picture& picture, const ChannelRecord& record);

// Tick marks for an axis over [low, high]: round steps (1, 2 or 5 times a power
// of ten) giving about `wanted` ticks, every one inside the range.
std::vector<double> niceTicks(double low, double high, int wanted);

} // namespace dvhost::render
