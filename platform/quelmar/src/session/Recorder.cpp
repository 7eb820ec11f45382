#include "session/Recorder.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "core/Log.h"
#include "session/SessionFormat.h"

namespace quelmar {

std::unique_ptr<Recorder> Recorder::open(const std::string& path, const std::string& what)
{
    // Opened without blocking: a FIFO nobody reads would hold the caller (loadPlugin) for ever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    std::FILE* file = nullptr;
    if (fd < 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !(file = ::fdopen(fd, "w"))) {
        const std::string reason = errno == ENXIO ? "it is a pipe that no one reads" : std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        error("cannot record to " + path + ": " + reason);
        return nullptr;
    }
    std::fprintf(file, "# quelmar session recorded from %s\n", what.c_str());
    std::fflush(file);
    return std::unique_ptr<Recorder>(new Recorder(file, path));
}

Recorder::~Recorder() { std::fclose(file_); }

void Recorder::write(const SourceEvent& event)
{
    const std::string line = formatSessionLine(event);
    if (line.empty() || failed_)
        return;
    // A line at a time: the recording is whole up to the last event even if
    // the process ends without closing the device.
    if (std::fprintf(file_, "%s\n", line.c_str()) < 0 || std::fflush(file_) != 0) {
        failed_ = true;
        error("recording to " + path_ + " stopped: " + std::strerror(errno));
    }
}

} // namespace quelmar
