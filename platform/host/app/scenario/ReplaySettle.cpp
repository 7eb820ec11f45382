// `idle -settle` and a replayed session: settled only once the replay has
// played every event and the plug-in has handled them, so a script plays a
// session to its end with one command at any pace. While it waits on a
// terminal, a progress line on standard error shows how far the replay is
// (nothing when standard error is not a terminal).
#include <chrono>
#include <cstdio>
#include <optional>

#include <unistd.h>

#include <quelmar_replay.h>

#include "core/Idle.h"
#include "core/Init.h"

namespace dvhost::scenario {
namespace {

// A replay shorter than this ends before a line would be worth reading.
constexpr auto kProgressAfter = std::chrono::milliseconds(500);
// The line is redrawn at most this often: settle runs a pass every millisecond.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

qm_replay_status replayStatus()
{
    qm_replay_status s{};
    qm_replay_status_get(&s);
    return s;
}

// The progress line of the wait in progress; main thread only.
class ProgressLine {
public:
    void show(const qm_replay_status& s)
    {
        const auto now = std::chrono::steady_clock::now();
        if (s.unfinished == 0) {
            clear();
            waitingSince_.reset();
            return;
        }
        if (!waitingSince_) waitingSince_ = now;
        if (now - *waitingSince_ < kProgressAfter || now - lastDrawn_ < kRedrawEvery || !::isatty(STDERR_FILENO))
            return;
        lastDrawn_ = now;
        std::fprintf(stderr, "\rreplay: %.1f s of %.1f s (%lld of %lld events)\033[K", s.played_seconds,
                     s.total_seconds, static_cast<long long>(s.played), static_cast<long long>(s.total));
        std::fflush(stderr);
        shown_ = true;
    }

private:
    void clear()
    {
        if (!shown_) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }

    std::optional<std::chrono::steady_clock::time_point> waitingSince_;
    std::chrono::steady_clock::time_point lastDrawn_{};
    bool shown_ = false;
};

ProgressLine progressLine;

const InitHook registerConditions(InitStage::Commands, [] {
    idle::addSettleCondition([] {
        const qm_replay_status s = replayStatus();
        progressLine.show(s);
        return s.unfinished == 0;
    });
    idle::addSettleProgress([] { return static_cast<long long>(replayStatus().played); });
});

} // namespace
} // namespace dvhost::scenario
