#pragma once
// Plays a session file: in real time by its timestamps, or one event each
// time the consumer has processed the queue. The file is read as it plays, a
// line at a time, so a long session costs no more memory than a short one.
// Lines that cannot be read are reported with file:line when they are reached
// and skipped.

#include <optional>
#include <string>

#include "core/Fd.h"
#include "session/SessionFormat.h"
#include "sources/Source.h"

namespace quelmar {

class ReplaySource final : public Source {
public:
    // A line longer than this is no session line: it is reported and skipped.
    static constexpr size_t kMaxLine = 4096;

    ReplaySource(std::string file, ReplayPace pace) : file_(std::move(file)), pace_(pace) {}

    bool open(SourceSink& sink) override;
    Wait read(SourceSink& sink) override;
    int descriptor() const override { return -1; }
    void close() override { fd_.reset(); }
    std::string describe() const override { return "replay of " + file_; }

private:
    // Reads on to the next event of the file (next_ stays empty at its end).
    void advance();
    // The next line without its "\n"; false at the end of the file.
    bool nextLine(std::string& line);
    // Reads another block of the file into buffer_; false at its end.
    bool fill();

    std::string file_;
    ReplayPace pace_;
    Fd fd_;
    std::string buffer_;
    size_t bufferStart_ = 0;
    bool endOfFile_ = false;
    int lineNumber_ = 0;
    SessionReader reader_;
    std::optional<SourceEvent> next_;
    bool started_ = false;
    bool played_ = false;
    bool finishedReported_ = false;
    Clock::time_point start_{};
};

} // namespace quelmar
