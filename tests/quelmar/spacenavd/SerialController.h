#pragma once
// A serial 6DOF controller played on a pseudo-terminal, for spacenavd to
// drive as it drives the real one (`serial = <path()>` in its configuration).
//
// The line carries printable packets ending in "\r", four bits of payload a
// character, coded "0AB3D56GH9:K<MN?" for 0..15 (every character has even
// parity). The controller answers the version query "vQ" with its version
// line, and sends
//   d + six axes X Y Z A B C, each value + 32768 in four characters, high first
//   k + the keys held: keys 1-4, 5-8 and 9 (the star key), one character each
//       (key 1 in the lowest bit of the first)
// Everything else the host sends ("@RESET", mode and sensitivity commands) is
// recorded and needs no answer.

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace spnavrig {

class SerialController {
public:
    // `answering` false plays a controller that never answers: spacenavd gives it up.
    explicit SerialController(bool answering = true);
    ~SerialController();
    SerialController(const SerialController&) = delete;
    SerialController& operator=(const SerialController&) = delete;

    // The terminal spacenavd opens (/dev/pts/N).
    const std::string& path() const { return path_; }

    // One motion packet; each axis within -32768..32767.
    void motion(const std::array<int, 6>& axes);
    // One key packet: bit k-1 set for each key k (1..9) held.
    void keys(unsigned held);
    // Bytes as they stand, for what a broken line carries.
    void raw(const std::string& bytes);

    // Every packet the host sent so far, each with its "\r".
    std::string received() const;
    // Waits up to `limit` until the host has sent `count` version queries.
    bool waitForVersionQueries(int count, std::chrono::milliseconds limit) const;

    static std::string motionPacket(const std::array<int, 6>& axes);
    static std::string keyPacket(unsigned held);

private:
    void serve();
    void write(const std::string& bytes);

    bool answering_;
    int master_ = -1;
    int slave_ = -1; // held open so the line stays up while spacenavd reopens it
    int stopPipe_[2] = {-1, -1};
    std::string path_;
    mutable std::mutex mutex_;
    std::string received_;
    std::atomic<int> versionQueries_{0};
    std::thread thread_;
};

} // namespace spnavrig
