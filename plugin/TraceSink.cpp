/*
 * Holds the receiver pointer and formats texts for it, on the stack when they fit.
 */
#include "TraceSink.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tracedetail {
std::atomic<TraceReceiver> receiver{nullptr};
}

void setTraceReceiver(TraceReceiver receiver) { tracedetail::receiver.store(receiver, std::memory_order_release); }

void trace(const char* format, ...)
{
    if (!tracing()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    // The first formatting uses up args, so a second one needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The returned length leaves out the null: 511 characters fit, 512 do not.
    if (length >= 0 && static_cast<size_t>(length) >= sizeof text) {
        // A long name is traced whole, not cut.
        std::vector<char> longer(static_cast<size_t>(length) + 1);
        std::vsnprintf(longer.data(), longer.size(), format, again);
        TraceSink(longer.data());
    } else if (length >= 0) {
        TraceSink(text);
    }
    va_end(again);
}
