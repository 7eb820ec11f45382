/*
 * Reads a byte stream from a Unix socket and turns whole 32-byte packets into events for the sink.
 * After open() has made the first attempt, read() does the rest: without a descriptor it connects
 * again once the retry time is reached, otherwise it appends what arrived to pending_ and has
 * takePackets() cut it up. A broken stream goes through lost(), which drops the descriptor and so
 * sends the next read() down the connecting path.
 */
#include "sources/SpacenavSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/Log.h"

namespace quelmar {
namespace {

constexpr const char* kDefaultSocket = "/var/run/spnav.sock";

enum PacketType : int32_t { kMotion = 0, kPress = 1, kRelease = 2 };

} // namespace

// Counted from open(), not from the current connection, so event times do not start over after a
// reconnect.
double SpacenavSource::now() const { return std::chrono::duration<double>(Clock::now() - opened_).count(); }

SpacenavSource::SpacenavSource()
{
    const char* env = std::getenv("SPNAV_SOCKET");
    // A variable that is set but empty counts as unset.
    path_ = env && *env ? env : kDefaultSocket;
}

bool SpacenavSource::open(SourceSink& sink)
{
    sockaddr_un address{};
    // A path as long as sun_path is refused too, because the terminating null needs a byte: with
    // 108 bytes, 107 characters fit. tryConnect() copies without checking and relies on this.
    if (path_.size() >= sizeof address.sun_path) {
        error("spacenav daemon " + path_ + ": the socket path is too long");
        return false;
    }
    opened_ = Clock::now();
    if (!tryConnect(sink)) {
        // The daemon may come up later (or be restarted): keep trying.
        warning(describe() + ": not reachable (" + connectError_ + "); trying again every second");
        unreachableReported_ = true;
        nextTry_ = Clock::now() + kRetry;
    }
    // An unreachable daemon is still a successful open; read() goes on trying.
    return true;
}

bool SpacenavSource::tryConnect(SourceSink& sink)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    // Never a blocking connect: a daemon that listens but does not accept (its
    // backlog full, or stopped) would hold the caller, the host's main thread
    // in loadPlugin or the device thread that close() waits for, for ever.
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) {
        connectError_ = std::strerror(errno);
        return false;
    }
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        connectError_ = errno == EAGAIN ? "it does not accept connections (its backlog is full, or it is stopped)"
                                        : std::strerror(errno);
        return false;
    }
    fd_ = std::move(fd);
    // A new connection is a new stream: a partial packet kept from the old one would shift every
    // packet boundary after it.
    offset_ = 0;
    pending_.clear();
    // Said every time, the first one included: a user starting out sees that
    // the daemon was found, without looking for a missing error.
    info(describe() + (wasConnected_ ? ": connected again" : ": connected"));
    unreachableReported_ = false;
    wasConnected_ = true;
    sink.emit(SourceEvent{SourceEventKind::Connected});
    return true;
}

void SpacenavSource::lost(SourceSink& sink, const std::string& why)
{
    // The sum is every byte received on this connection: two whole packets and 10 bytes more give
    // 64 + 10 = 74.
    warning(describe() + ": " + why + " at byte offset " + std::to_string(offset_ + pending_.size()) +
            "; connecting again");
    fd_.reset();
    sink.emit(SourceEvent{SourceEventKind::Disconnected, now()});
    // One attempt straight away (a restarted daemon), then every second.
    nextTry_ = Clock::now();
    unreachableReported_ = true;
}

void SpacenavSource::takePackets(SourceSink& sink)
{
    size_t at = 0;
    // With 70 bytes pending, the packets at 0 and 32 are taken and 6 bytes wait for the next read.
    // A skipped packet still advances by 32, which keeps the stream aligned.
    for (; at + kPacketBytes <= pending_.size(); at += kPacketBytes) {
        int32_t p[8];
        std::memcpy(p, pending_.data() + at, kPacketBytes);
        const uint64_t where = offset_ + at;
        SourceEvent ev;
        ev.time = now();
        switch (p[0]) {
        case kMotion:
            ev.kind = SourceEventKind::Axes;
            for (int i = 0; i < 6; ++i)
                ev.axes[static_cast<size_t>(i)] = p[i + 1];
            // Milliseconds to seconds: 40 becomes 0.04, and a zero or negative period becomes 0.
            ev.period = p[7] > 0 ? p[7] / 1000.0 : 0.0;
            if (std::string problem = axesProblem(ev.axes); !problem.empty()) {
                error(describe() + ": byte offset " + std::to_string(where) + ": " + problem + "; packet skipped");
                continue;
            }
            break;
        case kPress:
        case kRelease:
            if (p[1] < 0 || p[1] > kMaxButton) {
                error(describe() + ": byte offset " + std::to_string(where) + ": button " + std::to_string(p[1]) +
                      " out of range; packet skipped");
                continue;
            }
            ev.kind = p[0] == kPress ? SourceEventKind::Press : SourceEventKind::Release;
            ev.value = p[1] + 1; // the daemon counts from 0, bindings from 1
            break;
        default:
            error(describe() + ": byte offset " + std::to_string(where) + ": unknown packet type " +
                  std::to_string(p[0]) + "; packet skipped");
            continue;
        }
        sink.emit(ev);
    }
    // Both move by the same amount, so offset_ stays the stream position of the first pending
    // byte.
    pending_.erase(0, at);
    offset_ += at;
}

Source::Wait SpacenavSource::read(SourceSink& sink)
{
    if (!fd_) {
        const Clock::time_point t = Clock::now();
        // Called early, for example 300 ms into the one-second pause, this hands back the
        // remaining 700 ms without trying.
        if (t < nextTry_)
            return nextTry_ - t;
        if (!tryConnect(sink)) {
            nextTry_ = t + kRetry;
            return kRetry;
        }
    }
    char buffer[4096];
    const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
    if (n > 0) {
        pending_.append(buffer, static_cast<size_t>(n));
        takePackets(sink);
        return std::nullopt;
    }
    // Nothing to read yet, or a signal interrupted the call: the connection still stands.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return std::nullopt;
    if (!pending_.empty())
        error(describe() + ": byte offset " + std::to_string(offset_) + ": the stream ended inside a packet (" +
              std::to_string(pending_.size()) + " of 32 bytes); dropped");
    lost(sink, n == 0 ? "connection lost" : std::string("connection failed (") + std::strerror(errno) + ")");
    // A wait of zero asks for another call at once, and lost() has made the next attempt due by
    // then.
    return std::chrono::nanoseconds(0);
}

} // namespace quelmar
