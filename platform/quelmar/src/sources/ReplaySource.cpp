#include "sources/ReplaySource.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Log.h"
#include "sources/ReplayProgress.h"

namespace quelmar {
namespace {

constexpr size_t kReadBlock = 64 * 1024;

} // namespace

bool SessionLines::fill()
{
    if (end_)
        return false;
    buffer_.erase(0, start_);
    start_ = 0;
    const size_t had = buffer_.size();
    buffer_.resize(had + kReadBlock);
    ssize_t n = 0;
    do
        n = ::read(fd_, buffer_.data() + had, kReadBlock);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        readError_ = std::strerror(errno);
    buffer_.resize(had + static_cast<size_t>(n > 0 ? n : 0));
    end_ = n <= 0;
    return n > 0;
}

bool SessionLines::next(std::string& line, bool& tooLong)
{
    tooLong = false;
    auto finish = [&](size_t end, size_t next) {
        ++lineNumber_;
        tooLong = tooLong || end - start_ > kMaxLine;
        if (tooLong)
            line.clear();
        else
            line.assign(buffer_, start_, end - start_);
        start_ = next;
        return true;
    };
    for (;;) {
        const size_t nl = buffer_.find('\n', start_);
        if (nl != std::string::npos)
            return finish(nl, nl + 1);
        // An unfinished line past the limit is dropped as it comes.
        if (buffer_.size() - start_ > kMaxLine) {
            tooLong = true;
            start_ = buffer_.size();
        }
        if (!fill()) {
            // The last line may have no "\n".
            if (start_ < buffer_.size() || tooLong)
                return finish(buffer_.size(), buffer_.size());
            return false;
        }
    }
}

void ReplaySource::advance()
{
    next_.reset();
    std::string line;
    bool tooLong = false;
    while (!next_ && lines_->next(line, tooLong)) {
        const std::string where = file_ + ":" + std::to_string(lines_->lineNumber()) + ": ";
        if (tooLong) {
            error(where + "line longer than " + std::to_string(SessionLines::kMaxLine) + " bytes; line skipped");
            continue;
        }
        const SessionReader::Result r = reader_.readLine(line);
        if (!r.error.empty())
            error(where + r.error + "; line skipped");
        else if (r.event)
            next_ = r.event;
    }
    if (!next_ && !lines_->readError().empty())
        error("cannot read session file " + file_ + ": " + lines_->readError() + "; the replay ends here");
}

bool ReplaySource::open(SourceSink& sink)
{
    // Not blocking: a FIFO named as the session would wait here for a writer.
    Fd fd(::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        error("cannot open session file " + file_ + ": " + std::strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error("cannot open session file " + file_ + ": it is a folder, not a file");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error("cannot open session file " + file_ + ": it is not a regular file (a pipe or a device cannot be replayed)");
        return false;
    }
    // The progress needs the session's length: one pass counts its events
    // (quietly: its problems are reported when the replay reaches them).
    {
        SessionLines scan(fd.get());
        SessionReader reader;
        std::string line;
        bool tooLong = false;
        while (scan.next(line, tooLong)) {
            const SessionReader::Result r = tooLong ? SessionReader::Result{} : reader.readLine(line);
            if (r.event) {
                ++total_;
                totalSeconds_ = r.event->time;
            }
        }
    }
    if (::lseek(fd.get(), 0, SEEK_SET) != 0) {
        error("cannot read session file " + file_ + ": " + std::strerror(errno));
        return false;
    }
    fd_ = std::move(fd);
    lines_.emplace(fd_.get());
    advance();
    if (!next_)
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
    fd_.reset();
}

ReplaySource::~ReplaySource() { close(); }

void ReplaySource::play(SourceSink& sink)
{
    const double time = next_->time;
    sink.emit(*next_);
    advance();
    // Said before the count shows the end, so a caller that waits for the end
    // (idle -settle) always finds this message before its own output.
    if (!next_ && !finishedReported_) {
        info("replay of " + file_ + " finished");
        finishedReported_ = true;
    }
    playedSeconds_.store(time);
    played_.fetch_add(1);
}

ReplaySource::Progress ReplaySource::progress() const
{
    Progress p;
    p.played = played_.load();
    p.total = total_;
    p.playedSeconds = playedSeconds_.load();
    p.totalSeconds = totalSeconds_;
    p.done = p.played >= total_ && sink_->consumerIdle();
    return p;
}

Source::Wait ReplaySource::read(SourceSink& sink)
{
    if (!next_)
        return std::nullopt;
    if (pace_ == ReplayPace::Consumer) {
        // An event that queues nothing (an unbound button) leaves the consumer
        // idle: go on to the next.
        while (next_ && sink.consumerIdle())
            play(sink);
        // Woken again when the consumer has processed what this queued.
        return std::nullopt;
    }
    const Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        start_ = now;
    }
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    while (next_ && next_->time <= elapsed)
        play(sink);
    if (!next_)
        return std::nullopt;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next_->time - elapsed));
}

} // namespace quelmar
