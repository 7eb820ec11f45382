// Feeds arbitrary bytes to the MEL parser: it must end in a Program or a
// SyntaxError, never a crash, a hang or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mel/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto program = dvhost::mel::parse(text, "fuzz.mel", 1);
    } catch (const dvhost::mel::SyntaxError&) {
    }
    return 0;
}
