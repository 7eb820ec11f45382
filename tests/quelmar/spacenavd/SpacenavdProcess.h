#pragma once
// The real spacenavd, run in the foreground by a test with a configuration and
// a log of the test's own. Its socket is fixed (kSocket), so only one can run
// on the machine: a daemon that is already running is never touched: start()
// refuses with the reason instead.

#include <chrono>
#include <string>

#include <sys/types.h>

namespace spnavrig {

// The machine-wide turn of a test that runs spacenavd: test runs of other
// build folders on the same machine wait for it instead of finding "their"
// daemon already running. The lock goes with the process, so a test that dies
// never leaves it held.
class SpacenavdTurn {
public:
    static constexpr const char* kLockFile = "/tmp/dravelin-spacenavd.lock";
    static constexpr auto kLimit = std::chrono::seconds(90);

    SpacenavdTurn(); // waits at most kLimit
    ~SpacenavdTurn();
    SpacenavdTurn(const SpacenavdTurn&) = delete;
    SpacenavdTurn& operator=(const SpacenavdTurn&) = delete;

    // "" when the turn is ours, else why not.
    const std::string& failure() const { return failure_; }

private:
    int fd_ = -1;
    std::string failure_;
};

class SpacenavdProcess {
public:
    static constexpr const char* kSocket = "/var/run/spnav.sock";
    static constexpr const char* kPidFile = "/var/run/spnavd.pid";
    static constexpr auto kStartLimit = std::chrono::seconds(15);

    // `folder` receives the configuration (spnavrc), the log and the daemon's output.
    SpacenavdProcess(std::string folder, std::string serialLine);
    ~SpacenavdProcess(); // stops the daemon it started
    SpacenavdProcess(const SpacenavdProcess&) = delete;
    SpacenavdProcess& operator=(const SpacenavdProcess&) = delete;

    // Why a daemon cannot be started here, or "" when it can: one is already
    // running (its socket answers, or its pid file names a live spacenavd), or
    // /var/run cannot be written.
    static std::string whyNotFree();

    // Starts the daemon from "/" and waits (at most kStartLimit) until its
    // socket accepts connections; "" when it does, else the reason with its log.
    std::string start();
    // SIGTERM, then (after 5 s) SIGKILL, to the daemon this object started only.
    void stop();
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Connections the daemon holds on its socket now.
    static int clients();
    // Waits up to `limit` until the daemon holds `count` connections.
    static bool waitForClients(int count, std::chrono::milliseconds limit);

    std::string log() const;
    const std::string& configPath() const { return config_; }

private:
    std::string folder_;
    std::string config_;
    std::string logPath_;
    std::string outputPath_;
    pid_t pid_ = -1;
};

} // namespace spnavrig
