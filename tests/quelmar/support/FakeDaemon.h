#pragma once
// The stand-in for spacenavd of the spacenav source's tests: it listens where
// SPNAV_SOCKET points and speaks the daemon's packets (eight native 32-bit
// integers: 0 motion x y z rx ry rz period, 1 press button, 2 release button).

#include <cstdint>
#include <initializer_list>
#include <string>

namespace qmtest {

class FakeDaemon {
public:
    explicit FakeDaemon(const std::string& path);
    ~FakeDaemon();
    FakeDaemon(const FakeDaemon&) = delete;
    FakeDaemon& operator=(const FakeDaemon&) = delete;

    void listen();
    // Waits (at most 10 s) for a client to connect.
    bool accept();

    // A client of the daemon's own library asks for a protocol version as it
    // connects (one integer: 0x7faa5500 | version); spacenavd 1.x accepts by
    // sending it back, and packets keep their format. Waits (at most 5 s) for
    // the request and answers it; false when none came.
    bool answerProtocolRequest();

    void packet(std::initializer_list<int32_t> values);
    void bytes(const void* data, size_t n);

    void drop();

private:
    std::string path_;
    int listener_ = -1;
    int client_ = -1;
};

} // namespace qmtest
