#pragma once
// Writes the events of a source to a session file, a line each as they come,
// so that the file replays the session.

#include <cstdio>
#include <memory>
#include <string>

#include "sources/SourceEvent.h"

namespace quelmar {

class Recorder {
public:
    // nullptr with the error reported when the file cannot be written.
    static std::unique_ptr<Recorder> open(const std::string& path, const std::string& what);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Not thread-safe: the device calls it under its event lock.
    void write(const SourceEvent& event);

private:
    Recorder(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}

    std::FILE* file_;
    std::string path_;
    bool failed_ = false;
};

} // namespace quelmar
