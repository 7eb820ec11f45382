/*
 * Listens on a local stream socket and turns the lines its peers write into source events. Opening
 * checks the folder and any old socket at the path, then binds, listens and puts the listener in
 * an epoll set, whose descriptor the device polls. Each read takes what is ready without waiting:
 * new connections are checked for their user and join the same set, while data from known peers
 * passes through a buffer per peer that cuts it into lines. A peer's parser and byte offset last
 * as long as its connection.
 */
#include "sources/SocketSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/Log.h"

namespace quelmar {
namespace {

// False when the path and its final NUL do not fit: with the 108 bytes Linux gives sun_path, a
// path of 107 fits and one of 108 does not.
bool makeAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

bool SocketSource::checkFolder() const
{
    // A bare name such as "feed.sock" has an empty parent, which stands for the current folder.
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    const std::string shown = folder.empty() ? "." : folder;
    struct stat st {};
    if (::stat(shown.c_str(), &st) != 0) {
        error("socket " + path_ + ": cannot use folder " + shown + ": " + std::strerror(errno));
        return false;
    }
    // Write access to a folder is what lets a user remove or replace names in it, whatever the
    // socket's own mode. So 0755 passes and 0775 is refused for its group bit.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error("socket " + path_ + ": folder " + shown +
              " must be a folder of yours that no one else can write to (for example $XDG_RUNTIME_DIR)");
        return false;
    }
    return true;
}

bool SocketSource::clearStale() const
{
    struct stat st {};
    // Not stat: a symbolic link at the path is judged as itself and refused, not followed to its
    // target.
    if (::lstat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        error("socket " + path_ + ": " + std::strerror(errno));
        return false;
    }
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
        error("socket " + path_ + ": the path exists and is not a socket of yours; not replaced");
        return false;
    }
    sockaddr_un address;
    // The result needs no check, as open has already built an address from the same path.
    makeAddress(path_, address);
    // A non-blocking probe: a process that holds the path but has stopped
    // accepting fills its backlog, and a blocking connect would wait for it.
    Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!probe) {
        error("socket " + path_ + ": cannot check whether the path is in use: " + std::strerror(errno));
        return false;
    }
    const bool accepted = ::connect(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // EAGAIN is a full backlog, so a listener still exists. A refused connection, which a dead
    // process's socket gives, goes on to the unlink.
    if (accepted || errno == EAGAIN) {
        error("socket " + path_ + ": already in use by another process" +
              (accepted ? "" : " (it is not accepting connections)"));
        return false;
    }
    // Left behind by a process that ended without closing its device.
    ::unlink(path_.c_str());
    return true;
}

SocketSource::SocketSource(std::string path) : path_(std::move(path))
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A variable that is set but empty counts as unset; otherwise the path would become
    // "/quelmar.sock".
    if (path_.empty() && runtime && *runtime)
        path_ = std::string(runtime) + "/quelmar.sock";
}

bool SocketSource::open(SourceSink& sink)
{
    if (path_.empty()) {
        error("socket source: no path (set [source] path, or XDG_RUNTIME_DIR for the default)");
        return false;
    }
    sockaddr_un address;
    if (!makeAddress(path_, address)) {
        error("socket " + path_ + ": the path is longer than " + std::to_string(sizeof address.sun_path - 1) +
              " bytes");
        return false;
    }
    // The order matters: the folder is judged before anything in it is removed, and a stale socket
    // must go first because bind fails on an existing name.
    if (!checkFolder() || !clearStale())
        return false;
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener || ::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error("socket " + path_ + ": cannot create: " + std::strerror(errno));
        return false;
    }
    // Nobody can connect until listen, so it comes last. The lstat notes the device and inode by
    // which close later recognises this socket.
    struct stat st {};
    // Owner-only before anyone is let in; the peer check below is the second guard.
    if (::chmod(path_.c_str(), S_IRUSR | S_IWUSR) != 0 || ::lstat(path_.c_str(), &st) != 0 ||
        ::listen(listener.get(), 8) != 0) {
        error("socket " + path_ + ": cannot set up: " + std::strerror(errno));
        ::unlink(path_.c_str());
        return false;
    }
    Fd epoll(::epoll_create1(EPOLL_CLOEXEC));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listener.get();
    if (!epoll || ::epoll_ctl(epoll.get(), EPOLL_CTL_ADD, listener.get(), &ev) != 0) {
        error("socket " + path_ + ": cannot watch: " + std::strerror(errno));
        ::unlink(path_.c_str());
        return false;
    }
    // Members are filled in only after the last step that can fail, so after a failed open inode_
    // is still 0 and close unlinks nothing.
    device_ = st.st_dev;
    inode_ = st.st_ino;
    listener_ = std::move(listener);
    epoll_ = std::move(epoll);
    sink.emit(SourceEvent{SourceEventKind::Connected});
    return true;
}

void SocketSource::close()
{
    peers_.clear();
    listener_.reset();
    epoll_.reset();
    // Only the socket this source made: the path may have been taken over since.
    struct stat st {};
    if (inode_ != 0 && ::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
        ::unlink(path_.c_str());
    inode_ = 0;
}

std::string SocketSource::where(const Peer& peer, uint64_t offset) const
{
    return "socket " + path_ + ": peer pid " + std::to_string(peer.pid) + ": byte offset " + std::to_string(offset);
}

void SocketSource::acceptPeers()
{
    for (;;) {
        Fd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd)
            return;
        // The kernel supplies these ids, as they were when the peer connected; nothing the peer
        // writes can change them.
        ucred cred{};
        socklen_t length = sizeof cred;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) {
            warning("socket " + path_ + ": refused a connection whose peer cannot be identified");
            continue;
        }
        if (cred.uid != ::geteuid()) {
            warning("socket " + path_ + ": refused a connection from uid " + std::to_string(cred.uid) + " (pid " +
                    std::to_string(cred.pid) + "): only the owner may feed this device");
            continue;
        }
        if (peers_.size() >= kMaxPeers) {
            warning("socket " + path_ + ": refused a connection from pid " + std::to_string(cred.pid) + ": " +
                    std::to_string(kMaxPeers) + " peers are connected already");
            continue;
        }
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd.get();
        if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd.get(), &ev) != 0)
            continue;
        info("socket " + path_ + ": peer pid " + std::to_string(cred.pid) + " connected");
        // The number is taken before the move empties fd. It is also what epoll hands back, so
        // read finds the peer by it.
        const int key = fd.get();
        Peer& peer = peers_[key];
        peer.fd = std::move(fd);
        peer.pid = cred.pid;
    }
}

// Handles each complete line in pending and keeps the unfinished tail. With offset 100 and pending
// "ab\ncd", "ab" is read as the line at offset 100, then "cd" stays behind with offset 103.
void SocketSource::takeLines(Peer& peer, SourceSink& sink)
{
    auto tooLong = [&](uint64_t offset) {
        error(where(peer, offset) + ": line longer than " + std::to_string(kMaxLine) + " bytes; skipped to its end");
    };
    size_t start = 0;
    for (size_t nl = peer.pending.find('\n'); nl != std::string::npos; nl = peer.pending.find('\n', start)) {
        const uint64_t lineOffset = peer.offset + start;
        // This newline ends a line already reported as too long: its tail is dropped and the next
        // line is parsed as usual.
        if (peer.skipping)
            peer.skipping = false;
        else if (nl - start > kMaxLine)
            tooLong(lineOffset);
        else {
            const SessionReader::Result r = peer.reader.readLine(std::string_view(peer.pending).substr(start, nl - start));
            if (!r.error.empty())
                error(where(peer, lineOffset) + ": " + r.error + "; line skipped");
            else if (r.event)
                sink.emit(*r.event);
        }
        start = nl + 1;
    }
    peer.pending.erase(0, start);
    peer.offset += start;
    // An unfinished line is kept only up to the limit; past it, the rest of
    // the line is dropped as it comes.
    if (peer.pending.size() > kMaxLine || peer.skipping) {
        // Reported only when skipping begins, so further blocks of the same line add no message.
        // The dropped bytes still count in offset, which keeps later messages exact.
        if (!peer.skipping)
            tooLong(peer.offset);
        peer.skipping = true;
        peer.offset += peer.pending.size();
        peer.pending.clear();
    }
}

// Reads at most one block per call, so a busy peer cannot hold up the others; epoll reports the
// descriptor again while data is left. End of stream and errors other than EAGAIN and EINTR end
// the peer.
bool SocketSource::readPeer(Peer& peer, SourceSink& sink)
{
    char buffer[16384];
    const ssize_t n = ::read(peer.fd.get(), buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (n > 0) {
        peer.pending.append(buffer, static_cast<size_t>(n));
        takeLines(peer, sink);
        return true;
    }
    if (!peer.pending.empty() && !peer.skipping)
        error(where(peer, peer.offset) + ": the stream ended inside a line; line dropped");
    info("socket " + path_ + ": peer pid " + std::to_string(peer.pid) + " disconnected");
    return false;
}

Source::Wait SocketSource::read(SourceSink& sink)
{
    epoll_event ready[16];
    // The zero timeout keeps read from blocking. On failure n is -1 and the loop does not run;
    // descriptors beyond the 16 are reported by a later call.
    const int n = ::epoll_wait(epoll_.get(), ready, 16, 0);
    for (int i = 0; i < n; ++i) {
        const int fd = ready[i].data.fd;
        if (fd == listener_.get()) {
            acceptPeers();
            continue;
        }
        const auto it = peers_.find(fd);
        if (it != peers_.end() && !readPeer(it->second, sink)) {
            ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
            // Erased only after the epoll removal, which needs the descriptor still open.
            peers_.erase(it);
        }
    }
    return std::nullopt;
}

} // namespace quelmar
