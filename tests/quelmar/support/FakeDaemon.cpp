/*
 * Plays the daemon's end of a Unix stream socket, for one client at a time. Construction starts
 * listening at the given path, accept() takes the connection, and the packet and protocol methods
 * then write to it, so accept() must have succeeded before them. drop() hangs up on the client but
 * leaves the listener open, so a later accept() can take a reconnection.
 */
#include "support/FakeDaemon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qmtest {

FakeDaemon::FakeDaemon(const std::string& path) : path_(path) { listen(); }

FakeDaemon::~FakeDaemon()
{
    drop();
    if (listener_ >= 0)
        ::close(listener_);
    ::unlink(path_.c_str());
}

void FakeDaemon::listen()
{
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path_.c_str());
    ::unlink(path_.c_str());
    // bind refuses a path that already exists, even a socket file whose process is gone, hence the
    // unlink just before.
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(listener_, 4), 0);
}

bool FakeDaemon::accept()
{
    // Polling first bounds the wait; accept alone would block for as long as no client came.
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1)
        return false;
    client_ = ::accept(listener_, nullptr, nullptr);
    return client_ >= 0;
}

bool FakeDaemon::answerProtocolRequest()
{
    constexpr uint32_t kRequestMask = 0xffffff00u;
    constexpr uint32_t kRequest = 0x7faa5500u;
    uint32_t request = 0;
    size_t got = 0;
    // A stream may deliver the four bytes in pieces, so reading goes on until all are in; each
    // piece gets its own 5 s wait.
    while (got < sizeof request) {
        pollfd p{client_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1)
            return false;
        const ssize_t n = ::read(client_, reinterpret_cast<char*>(&request) + got, sizeof request - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    // The low byte is the version and is masked out: 0x7faa5501 becomes 0x7faa5500 and passes.
    if ((request & kRequestMask) != kRequest)
        return false;
    bytes(&request, sizeof request);
    return true;
}

void FakeDaemon::packet(std::initializer_list<int32_t> values)
{
    // Zeros fill what the caller leaves out, so {1, 0} still sends 32 bytes. The list may hold at
    // most eight values.
    int32_t p[8] = {};
    std::copy(values.begin(), values.end(), p);
    bytes(p, sizeof p);
}

void FakeDaemon::bytes(const void* data, size_t n) { ASSERT_EQ(::write(client_, data, n), static_cast<ssize_t>(n)); }

void FakeDaemon::drop()
{
    if (client_ >= 0)
        ::close(client_);
    // With -1 here a second drop(), such as the destructor's, does not close a descriptor number
    // that has since been reused.
    client_ = -1;
}

} // namespace qmtest
