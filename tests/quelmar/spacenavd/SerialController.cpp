/*
 * Plays the device end of a serial line on a pseudo-terminal: the host opens the slave by its
 * path, while this object reads and writes the master. Packets for the host are built by the
 * static functions and sent from the caller's thread; a second thread collects what the host sends
 * and answers its version queries. Both threads write through write(), whose mutex also guards the
 * recorded packets. The destructor wakes the reading thread through a pipe and joins it.
 */
#include "SerialController.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace spnavrig {
namespace {

constexpr char kNibbles[] = "0AB3D56GH9:K<MN?";
// The daemon tells the serial protocol from the version line the controller answers with.
constexpr const char* kVersionLine = "v  MAGELLAN  Version 6.70  Dravelin test controller\r";

// Reads errno as it stands, so it has to be called before anything else can change it.
std::system_error failure(const std::string& what) { return {errno, std::generic_category(), what}; }

// Highest four bits first: 0x8064 with count 4 gives "H06D".
std::string nibbles(unsigned value, int count)
{
    std::string out;
    for (int i = count - 1; i >= 0; --i)
        out += kNibbles[(value >> (4 * i)) & 0xF];
    return out;
}

} // namespace

std::string SerialController::motionPacket(const std::array<int, 6>& axes)
{
    std::string packet = "d";
    for (int v : axes) {
        if (v < -32768 || v > 32767)
            throw std::invalid_argument("a serial controller axis is -32768..32767, not " + std::to_string(v));
        // The offset makes the lowest axis value 0, so no sign is sent: 100 becomes 32868, which
        // is 0x8064, and 0 becomes 0x8000, or "H000". A whole packet is 26 characters.
        packet += nibbles(static_cast<unsigned>(v + 32768), 4);
    }
    return packet + "\r";
}

std::string SerialController::keyPacket(unsigned held)
{
    if (held >= (1u << 9))
        throw std::invalid_argument("the serial controller has keys 1 to 9, not the set " + std::to_string(held));
    std::string packet = "k";
    // Lowest group first, unlike the digits of an axis: key 9 alone is bit 8, so the packet is
    // "k00A" and its "\r".
    for (unsigned group = 0; group < 3; ++group)
        packet += nibbles((held >> (4 * group)) & 0xF, 1);
    return packet + "\r";
}

SerialController::SerialController(bool answering) : answering_(answering)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw failure("the controller's pseudo-terminal");
    path_ = ::ptsname(master_);
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        throw failure("opening " + path_);
    // A serial line passes bytes as they are: no echo, no line editing, no CR/LF mapping.
    termios mode{};
    ::tcgetattr(slave_, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(slave_, TCSANOW, &mode);
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw failure("the controller's stop pipe");
    // Started last, because serve() uses the master and the stop pipe from its first step.
    thread_ = std::thread([this] { serve(); });
}

SerialController::~SerialController()
{
    const char stop = 1;
    // The thread may be in a poll without a timeout, so this byte is what ends it; the descriptors
    // are closed only after the join, when nobody polls them.
    [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], &stop, 1);
    thread_.join();
    for (int fd : {master_, slave_, stopPipe_[0], stopPipe_[1]})
        ::close(fd);
}

void SerialController::write(const std::string& bytes)
{
    // Held for the whole loop, so that a version answer and a packet from the test cannot mix when
    // a write is taken in parts.
    std::lock_guard<std::mutex> lock(mutex_);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw failure("writing to the controller's line " + path_);
        done += static_cast<size_t>(n);
    }
}

void SerialController::motion(const std::array<int, 6>& axes) { write(motionPacket(axes)); }
void SerialController::keys(unsigned held) { write(keyPacket(held)); }
void SerialController::raw(const std::string& bytes) { write(bytes); }

std::string SerialController::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool SerialController::waitForVersionQueries(int count, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (versionQueries_.load() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Once the count is reached the query is already in received(), but its answer may still
        // be on the way.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Reads what the host sends, a packet at a time, and answers the version query.
void SerialController::serve()
{
    std::string line;
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the line, so a host that keeps sending cannot delay the end.
        if (fds[1].revents)
            return;
        char buffer[256];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            continue; // the slave is held open here, so this is a passing hang-up
        for (ssize_t i = 0; i < n; ++i) {
            // Kept across reads: a packet may come in pieces, and one read may hold several.
            line += buffer[i];
            if (buffer[i] != '\r')
                continue;
            {
                // The block ends the lock before the answer below, because write() takes the same
                // mutex, which is not recursive.
                std::lock_guard<std::mutex> lock(mutex_);
                received_ += line;
            }
            if (line == "vQ\r") {
                ++versionQueries_;
                if (answering_)
                    write(kVersionLine);
            }
            line.clear();
        }
    }
}

} // namespace spnavrig
