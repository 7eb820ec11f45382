#include "sources/ReplaySource.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Log.h"

namespace quelmar {
namespace {

constexpr size_t kReadBlock = 64 * 1024;

} // namespace

bool ReplaySource::fill()
{
    if (endOfFile_)
        return false;
    buffer_.erase(0, bufferStart_);
    bufferStart_ = 0;
    const size_t had = buffer_.size();
    buffer_.resize(had + kReadBlock);
    ssize_t n = 0;
    do
        n = ::read(fd_.get(), buffer_.data() + had, kReadBlock);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        error("cannot read session file " + file_ + ": " + std::strerror(errno) + "; the replay ends here");
    buffer_.resize(had + static_cast<size_t>(n > 0 ? n : 0));
    endOfFile_ = n <= 0;
    return n > 0;
}

bool ReplaySource::nextLine(std::string& line)
{
    bool tooLong = false;
    auto finish = [&](size_t end, size_t next) {
        ++lineNumber_;
        tooLong = tooLong || end - bufferStart_ > kMaxLine;
        if (tooLong) {
            error(file_ + ":" + std::to_string(lineNumber_) + ": line longer than " + std::to_string(kMaxLine) +
                  " bytes; line skipped");
            line.clear();
        } else {
            line.assign(buffer_, bufferStart_, end - bufferStart_);
        }
        bufferStart_ = next;
        return true;
    };
    for (;;) {
        const size_t nl = buffer_.find('\n', bufferStart_);
        if (nl != std::string::npos)
            return finish(nl, nl + 1);
        // An unfinished line past the limit is dropped as it comes.
        if (buffer_.size() - bufferStart_ > kMaxLine) {
            tooLong = true;
            bufferStart_ = buffer_.size();
        }
        if (!fill()) {
            // The last line may have no "\n".
            if (bufferStart_ < buffer_.size() || tooLong)
                return finish(buffer_.size(), buffer_.size());
            return false;
        }
    }
}

void ReplaySource::advance()
{
    next_.reset();
    std::string line;
    while (!next_ && nextLine(line)) {
        const SessionReader::Result r = reader_.readLine(line);
        if (!r.error.empty())
            error(file_ + ":" + std::to_string(lineNumber_) + ": " + r.error + "; line skipped");
        else if (r.event)
            next_ = r.event;
    }
}

bool ReplaySource::open(SourceSink& sink)
{
    // Not blocking: a FIFO named as the session would wait here for a writer.
    Fd fd(::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        error("cannot open session file " + file_ + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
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
    fd_ = std::move(fd);
    advance();
    if (!next_)
        warning(file_ + ": the session has no events");
    sink.emit(SourceEvent{SourceEventKind::Connected});
    sink.wakeOnDrain(pace_ == ReplayPace::Consumer);
    return true;
}

Source::Wait ReplaySource::read(SourceSink& sink)
{
    if (!next_) {
        if (!finishedReported_ && played_)
            info("replay of " + file_ + " finished");
        finishedReported_ = true;
        return std::nullopt;
    }
    if (pace_ == ReplayPace::Consumer) {
        // An event that queues nothing (an unbound button) leaves the consumer
        // idle: go on to the next.
        while (next_ && sink.consumerIdle()) {
            played_ = true;
            sink.emit(*next_);
            advance();
        }
        // Woken again when the consumer has processed what this queued.
        return std::nullopt;
    }
    const Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        start_ = now;
    }
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    while (next_ && next_->time <= elapsed) {
        played_ = true;
        sink.emit(*next_);
        advance();
    }
    if (!next_)
        return std::chrono::nanoseconds(0);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next_->time - elapsed));
}

} // namespace quelmar
