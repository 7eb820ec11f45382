#pragma once
// A live feed from other processes of the same user: a local stream socket
// speaking the session line format. The socket is created owner-only (0600)
// in a folder no one else can write to, and a peer of another user is
// refused (checked with SO_PEERCRED).

#include <map>
#include <sys/types.h>

#include "core/Fd.h"
#include "session/SessionFormat.h"
#include "sources/Source.h"

namespace quelmar {

class SocketSource final : public Source {
public:
    static constexpr size_t kMaxLine = 4096;
    static constexpr size_t kMaxPeers = 16;

    // An empty path is the runtime folder's quelmar.sock, settled here so a
    // recording's header and the status name it; without that folder, open fails.
    explicit SocketSource(std::string path);

    bool open(SourceSink& sink) override;
    Wait read(SourceSink& sink) override;
    int descriptor() const override { return epoll_.get(); }
    void close() override;
    std::string describe() const override { return "socket " + path_; }

private:
    struct Peer {
        Fd fd;
        long pid = 0;
        uint64_t offset = 0; // bytes of the stream before `pending`
        std::string pending; // an unfinished line
        bool skipping = false; // inside a line too long to keep
        SessionReader reader;
    };

    bool checkFolder() const;
    bool clearStale() const;
    void acceptPeers();
    // false when the peer is gone.
    bool readPeer(Peer& peer, SourceSink& sink);
    void takeLines(Peer& peer, SourceSink& sink);
    std::string where(const Peer& peer, uint64_t offset) const;

    std::string path_;
    Fd listener_;
    Fd epoll_;
    std::map<int, Peer> peers_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace quelmar
