#pragma once
// Plays a session file: in real time by its timestamps, or one event each
// time the consumer has processed the queue. Lines that cannot be read are
// reported with file:line and skipped.

#include <atomic>
#include <cstdint>
#include <vector>

#include "sources/Source.h"

namespace quelmar {

class ReplaySource final : public Source {
public:
    ReplaySource(std::string file, ReplayPace pace) : file_(std::move(file)), pace_(pace) {}
    ~ReplaySource() override;

    bool open(SourceSink& sink) override;
    Wait read(SourceSink& sink) override;
    int descriptor() const override { return -1; }
    void close() override;
    std::string describe() const override { return "replay of " + file_; }

    // Reads a session text; problems are reported as "<name>:<line>: ...".
    static std::vector<SourceEvent> readSession(std::string_view text, const std::string& name);

    // How far it has played; done once every event is played and the consumer
    // has handled all that the device queued. Any thread, while it is open.
    struct Progress {
        int64_t played = 0;
        int64_t total = 0;
        double playedSeconds = 0;
        double totalSeconds = 0;
        bool done = false;
    };
    Progress progress() const;

private:
    void emitUpTo(SourceSink& sink, size_t end);

    std::string file_;
    ReplayPace pace_;
    std::vector<SourceEvent> events_; // not changed once registered for progress()
    const SourceSink* sink_ = nullptr;
    size_t next_ = 0;
    std::atomic<size_t> played_{0}; // next_, for progress()
    bool registered_ = false;
    bool started_ = false;
    bool finishedReported_ = false;
    Clock::time_point start_{};
};

} // namespace quelmar
