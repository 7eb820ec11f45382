#pragma once
// Errors of scene operations, thrown inside the host with a message in the
// host's words ("no node named \"foo\""); MEL handlers turn them into MelErrors,
// API entries into a failing MStatus. Never thrown across the API.

#include <stdexcept>
#include <string>

namespace dvhost::scene {

class SceneError : public std::runtime_error {
public:
    explicit SceneError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace dvhost::scene
