#include "sources/ReplaySource.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/Log.h"
#include "session/SessionFormat.h"
#include "sources/ReplayProgress.h"

namespace quelmar {
namespace {

// A session is text of a few lines a report; this is hours of it.
constexpr std::streamsize kMaxSessionBytes = 256 << 20;

} // namespace

std::vector<SourceEvent> ReplaySource::readSession(std::string_view text, const std::string& name)
{
    std::vector<SourceEvent> events;
    SessionReader reader;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ++lineNumber;
        const SessionReader::Result r = reader.readLine(text.substr(start, end - start));
        if (!r.error.empty())
            error(name + ":" + std::to_string(lineNumber) + ": " + r.error + "; line skipped");
        else if (r.event)
            events.push_back(*r.event);
        start = end + 1;
    }
    return events;
}

bool ReplaySource::open(SourceSink& sink)
{
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        error("cannot open session file " + file_ + ": " + std::strerror(errno));
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamsize size = in.tellg();
    in.seekg(0);
    if (size > kMaxSessionBytes) {
        error(file_ + ": session file larger than 256 MiB");
        return false;
    }
    std::string text(static_cast<size_t>(std::max<std::streamsize>(size, 0)), '\0');
    if (!in.read(text.data(), size)) {
        error("cannot read session file " + file_);
        return false;
    }
    events_ = readSession(text, file_);
    if (events_.empty())
        warning(file_ + ": the session has no events");
    sink.emit(SourceEvent{SourceEventKind::Connected});
    sink.wakeOnDrain(pace_ == ReplayPace::Consumer);
    sink_ = &sink;
    replayProgress::add(this);
    registered_ = true;
    return true;
}

void ReplaySource::close()
{
    if (registered_)
        replayProgress::remove(this);
    registered_ = false;
}

ReplaySource::~ReplaySource() { close(); }

void ReplaySource::emitUpTo(SourceSink& sink, size_t end)
{
    while (next_ < end)
        sink.emit(events_[next_++]);
    // Said before the count shows the end, so a caller that waits for the end
    // (idle -settle) always finds this message before its own output.
    if (next_ == events_.size() && !finishedReported_ && !events_.empty()) {
        info("replay of " + file_ + " finished");
        finishedReported_ = true;
    }
    played_.store(next_);
}

ReplaySource::Progress ReplaySource::progress() const
{
    Progress p;
    const size_t played = played_.load();
    p.played = static_cast<int64_t>(played);
    p.total = static_cast<int64_t>(events_.size());
    p.playedSeconds = played > 0 ? events_[played - 1].time : 0.0;
    p.totalSeconds = events_.empty() ? 0.0 : events_.back().time;
    p.done = played == events_.size() && sink_->consumerIdle();
    return p;
}

Source::Wait ReplaySource::read(SourceSink& sink)
{
    if (next_ >= events_.size())
        return std::nullopt;
    if (pace_ == ReplayPace::Consumer) {
        // An event that queues nothing (an unbound button) leaves the consumer
        // idle: go on to the next.
        while (next_ < events_.size() && sink.consumerIdle())
            emitUpTo(sink, next_ + 1);
        // Woken again when the consumer has processed what this queued.
        return std::nullopt;
    }
    const Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        start_ = now;
    }
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    size_t due = next_;
    while (due < events_.size() && events_[due].time <= elapsed)
        ++due;
    emitUpTo(sink, due);
    if (next_ >= events_.size())
        return std::chrono::nanoseconds(0);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(events_[next_].time - elapsed));
}

} // namespace quelmar
