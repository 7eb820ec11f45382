// Fuzzes the configuration reader: any text gives a configuration or
// problems with lines inside the text, never a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ConfigParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quelmar::ParsedConfig parsed = quelmar::parseConfig(text, "fuzz", "fuzz.toml", "/cfg");
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n';
    for (const quelmar::ConfigProblem& p : parsed.problems)
        if (p.line < 0 || static_cast<size_t>(p.line) > lines)
            std::abort(); // a problem must point into the text
    if (parsed.ok())
        for (const quelmar::BindingMapSettings& map : parsed.config.maps)
            for (const quelmar::Binding& b : map.bindings)
                if (b.button <= 0 || b.action.empty())
                    std::abort();
    quelmar::describeProblems(parsed);
    return 0;
}
