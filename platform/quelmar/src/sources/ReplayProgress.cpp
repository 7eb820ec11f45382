#include "sources/ReplayProgress.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "sources/ReplaySource.h"

namespace quelmar::replayProgress {
namespace {

struct Open {
    std::mutex mutex;
    std::vector<const ReplaySource*> sources;
};

Open& open()
{
    // Never destroyed: a source may leave while the process exits.
    static Open* instance = new Open;
    return *instance;
}

} // namespace

void add(const ReplaySource* source)
{
    Open& o = open();
    std::lock_guard lock(o.mutex);
    o.sources.push_back(source);
}

void remove(const ReplaySource* source)
{
    Open& o = open();
    std::lock_guard lock(o.mutex);
    std::erase(o.sources, source);
}

qm_replay_status status()
{
    qm_replay_status s{};
    Open& o = open();
    // Held while the sources are read: one cannot leave (and go) meanwhile.
    std::lock_guard lock(o.mutex);
    for (const ReplaySource* source : o.sources) {
        const ReplaySource::Progress p = source->progress();
        ++s.replays;
        if (!p.done) ++s.unfinished;
        s.played += p.played;
        s.total += p.total;
        s.played_seconds = std::max(s.played_seconds, p.playedSeconds);
        s.total_seconds = std::max(s.total_seconds, p.totalSeconds);
    }
    return s;
}

} // namespace quelmar::replayProgress
