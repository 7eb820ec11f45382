#pragma once
// The host's message streams and their forms:
//   info     "text"                    on the output stream
//   warning  "// Warning: text //"     on the error stream
//   error    "// Error: text //"       on the error stream
//   result   "// Result: text //"      on the output stream (echo of top-level commands)
// Everything the host prints goes through here, so tests can capture it.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace dvhost::messages {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void result(std::string_view text);
// A raw line on the error stream, for texts that carry their own form (MStatus::perror).
void errorLine(std::string_view text);
// Raw text on the output stream (MEL print), no newline added.
void print(std::string_view text);

// Redirects both streams (tests); returns the previous pair. Null restores the process streams.
struct Streams {
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
};
Streams redirect(Streams streams);

// Captures both streams for the lifetime of the object.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::string out() const;
    std::string err() const;

private:
    struct Buffers;
    Buffers* m_buffers;
    Streams m_previous;
};

} // namespace dvhost::messages
