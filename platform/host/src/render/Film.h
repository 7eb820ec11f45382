#pragma once
// Turning a playblast's numbered frames into one MP4 with ffmpeg, when ffmpeg
// is on the PATH. ffmpeg runs as a program with its arguments (no shell), so
// the names given cannot change what runs.

#include <string>

namespace dvhost::render {

// The program's full path on PATH, or "" when it is not there.
std::string findOnPath(const std::string& program);

// Encodes `frames` frames named PREFIX.0001.png... at `framesPerSecond` into
// `film` (written beside it first, then renamed over it). Throws SceneError
// with ffmpeg's own last words when it fails.
void encodeFilm(const std::string& ffmpeg, const std::string& prefix, int frames, int framesPerSecond,
                const std::string& film);

} // namespace dvhost::render
