#pragma once
// Plays a session file: in real time by its timestamps, or one event each
// time the consumer has processed the queue. Lines that cannot be read are
// reported with file:line and skipped.

#include <vector>

#include "sources/Source.h"

namespace quelmar {

class ReplaySource final : public Source {
public:
    ReplaySource(std::string file, ReplayPace pace) : file_(std::move(file)), pace_(pace) {}

    bool open(SourceSink& sink) override;
    Wait read(SourceSink& sink) override;
    int descriptor() const override { return -1; }
    void close() override {}
    std::string describe() const override { return "replay of " + file_; }

    // Reads a session text; problems are reported as "<name>:<line>: ...".
    static std::vector<SourceEvent> readSession(std::string_view text, const std::string& name);

private:
    std::string file_;
    ReplayPace pace_;
    std::vector<SourceEvent> events_;
    size_t next_ = 0;
    bool started_ = false;
    bool finishedReported_ = false;
    Clock::time_point start_{};
};

} // namespace quelmar
