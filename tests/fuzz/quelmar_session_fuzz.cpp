// Fuzzes the session line reader: any bytes are read line by line, and an
// event read from a line writes back to a line that reads as the same event.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "session/SessionFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quelmar::SessionReader reader;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const quelmar::SessionReader::Result r = reader.readLine(text.substr(start, end - start));
        if (r.event && !r.error.empty())
            std::abort();
        if (r.event) {
            quelmar::SessionReader again;
            const quelmar::SessionReader::Result back = again.readLine(quelmar::formatSessionLine(*r.event));
            if (!back.event || back.event->kind != r.event->kind || back.event->value != r.event->value ||
                back.event->axes != r.event->axes)
                std::abort();
        }
        start = end + 1;
    }
    return 0;
}
