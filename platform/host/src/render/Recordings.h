#pragma once
// The recordings still running when the host shuts down (playblast,
// plotChannels) are finished then, as their -finish would: the session is over,
// and what was recorded is written rather than lost. Failures are reported as
// errors; shutdown goes on.

namespace dvhost::render {

void finishPlayblastAtExit();
void finishPlotAtExit();

inline void finishRecordings()
{
    finishPlayblastAtExit();
    finishPlotAtExit();
}

} // namespace dvhost::render
