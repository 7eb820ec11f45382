#include "session/Recorder.h"

#include <cerrno>
#include <cstring>

#include "core/Log.h"
#include "session/SessionFormat.h"

namespace quelmar {

std::unique_ptr<Recorder> Recorder::open(const std::string& path, const std::string& what)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error("cannot record to " + path + ": " + std::strerror(errno));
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
