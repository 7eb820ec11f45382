#pragma once
// dvhost at its interactive prompt on a pseudo-terminal, driven a command at a
// time as an artist types them, while the host runs its idle passes (and so
// the plug-in takes controller events) between commands. Every wait is bounded.

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace spnavrig {

class HostSession {
public:
    static constexpr auto kCommandLimit = std::chrono::seconds(10);

    // Runs `dvhost` with exactly the variables `environment` gives (NAME=VALUE).
    HostSession(const std::string& dvhost, const std::vector<std::string>& environment);
    ~HostSession(); // ends the input; the host exits (killed after 5 s)
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Types `mel` and returns what the host printed until its next prompt
    // (the echoed line first); "" when no prompt came in time.
    std::string run(const std::string& mel);
    // The value of the last "// Result: ... //" line `mel` printed, "" without one.
    std::string result(const std::string& mel);
    // Waits up to `limit` until the host has printed `text` (since it started).
    bool waitForOutput(const std::string& text, std::chrono::milliseconds limit);
    // Whether the host is still running.
    bool alive();

    const std::string& transcript() const { return transcript_; }

private:
    // Reads what is there within `timeoutMs`; false when the host has gone.
    bool readSome(int timeoutMs);

    int master_ = -1;
    pid_t pid_ = -1;
    std::string transcript_;
};

} // namespace spnavrig
