#pragma once
// A MEL run-time error. Command handlers throw it with the plain message; the
// evaluator adds where it happened and prints "// Error: <file>:<line>: message //"
// (or "line N" for texts without a file) on the error stream.

#include <stdexcept>
#include <string>

namespace dvhost::mel {

class MelError : public std::runtime_error {
public:
    explicit MelError(const std::string& message) : std::runtime_error(message) {}
};

// A warning a command wants shown in the host's form without failing.
void warn(const std::string& message);

} // namespace dvhost::mel
