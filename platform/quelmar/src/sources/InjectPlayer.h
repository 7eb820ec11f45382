#pragma once
// Plays a session file into the inject source at its recorded speed, on a
// thread of its own: what a recording of injected events gives back. One play
// at a time; a new one ends the one before.

#include <string>

namespace quelmar {

// False (reported) when the file is not a readable regular file.
bool startPlaying(const std::string& path);
// Ends the play, if any, and waits for its thread (which never waits longer
// than the wake-up). False when none was started since the last stop.
bool stopPlaying();
// Whether a play is still going.
bool playing();

} // namespace quelmar
