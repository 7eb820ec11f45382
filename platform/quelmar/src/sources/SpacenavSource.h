#pragma once
// A real controller through the spacenav daemon's local socket ($SPNAV_SOCKET,
// else /var/run/spnav.sock), in the daemon's original protocol: it sends
// packets of eight native 32-bit integers,
//   motion  0, x, y, z, rx, ry, rz, period in milliseconds
//   press   1, button (0-based), unused...
//   release 2, button (0-based), unused...
// and needs nothing sent. A lost daemon is reported and connected again.

#include <string>

#include "core/Fd.h"
#include "sources/Source.h"

namespace quelmar {

class SpacenavSource final : public Source {
public:
    static constexpr size_t kPacketBytes = 32;
    static constexpr auto kRetry = std::chrono::seconds(1);
    static constexpr int32_t kMaxButton = 255;

    // The socket is settled here, so a recording's header and the status name
    // it before the first connection is tried.
    SpacenavSource();

    bool open(SourceSink& sink) override;
    Wait read(SourceSink& sink) override;
    int descriptor() const override { return fd_.get(); }
    void close() override { fd_.reset(); }
    std::string describe() const override { return "spacenav daemon " + path_; }

private:
    bool tryConnect(SourceSink& sink);
    void takePackets(SourceSink& sink);
    void lost(SourceSink& sink, const std::string& why);
    double now() const;

    std::string path_;
    Fd fd_;
    Clock::time_point opened_{};
    Clock::time_point nextTry_{};
    bool unreachableReported_ = false;
    bool wasConnected_ = false;
    uint64_t offset_ = 0; // bytes of this connection before `pending_`
    std::string pending_;
    std::string connectError_;
};

} // namespace quelmar
