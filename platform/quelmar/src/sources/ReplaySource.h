#pragma once
// Plays a session file: in real time by its timestamps, or one event each
// time the consumer has processed the queue. The file is read as it plays, a
// line at a time, so a long session costs no more memory than a short one
// (one quick pass at open counts its events for the progress). Lines that
// cannot be read are reported with file:line when they are reached and skipped.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Fd.h"
#include "session/SessionFormat.h"
#include "sources/Source.h"

namespace quelmar {

// The lines of an open file, read a block at a time from its start.
class SessionLines {
public:
    // A line longer than this is no session line: it is reported and skipped.
    static constexpr size_t kMaxLine = 4096;

    explicit SessionLines(int fd) : fd_(fd) {}

    // The next line without its "\n" (empty for one over the limit, with
    // `tooLong` set); false at the end of the file or on a read error
    // (`readError` then says why).
    bool next(std::string& line, bool& tooLong);
    int lineNumber() const { return lineNumber_; }
    const std::string& readError() const { return readError_; }

private:
    bool fill();

    int fd_;
    std::string buffer_;
    size_t start_ = 0;
    bool end_ = false;
    int lineNumber_ = 0;
    std::string readError_;
};

class ReplaySource final : public Source {
public:
    ReplaySource(std::string file, ReplayPace pace) : file_(std::move(file)), pace_(pace) {}
    ~ReplaySource() override;

    bool open(SourceSink& sink) override;
    Wait read(SourceSink& sink) override;
    int descriptor() const override { return -1; }
    void close() override;
    std::string describe() const override { return "replay of " + file_; }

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
    // Reads on to the next event of the file (next_ stays empty at its end).
    void advance();
    void play(SourceSink& sink);

    std::string file_;
    ReplayPace pace_;
    Fd fd_;
    std::optional<SessionLines> lines_;
    SessionReader reader_;
    std::optional<SourceEvent> next_;
    // Counted at open, not changed once registered for progress().
    int64_t total_ = 0;
    double totalSeconds_ = 0;
    const SourceSink* sink_ = nullptr;
    std::atomic<int64_t> played_{0};
    std::atomic<double> playedSeconds_{0};
    bool registered_ = false;
    bool started_ = false;
    bool finishedReported_ = false;
    Clock::time_point start_{};
};

} // namespace quelmar
