#pragma once
// Where the plug-in's debug texts go. With no receiver installed (always, in
// the shipped plug-in) each text is dropped, and `trace` formats nothing: the
// motion walk hands texts for every selected item of every report, so a
// caller whose arguments cost something to fetch (a node's name, a path)
// asks `tracing()` first. A developer (or a test) installs a receiver to see
// the texts exactly as they are handed over.
// Callable from either thread; the receiver must be too.

#include <atomic>

using TraceReceiver = void (*)(const char* text);

namespace tracedetail {
extern std::atomic<TraceReceiver> receiver;
}

// Installs the receiver of every later text; null drops them again.
void setTraceReceiver(TraceReceiver receiver);

// Whether a text handed over now reaches a receiver.
inline bool tracing() { return tracedetail::receiver.load(std::memory_order_acquire) != nullptr; }

// Inline: fixed texts are handed over per selected item, and the answer is
// nearly always that nobody listens.
inline void TraceSink(const char* text)
{
    if (TraceReceiver receiver = tracedetail::receiver.load(std::memory_order_acquire)) receiver(text);
}

// printf-style: formatted (at whatever length) only while tracing.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void trace(const char* format, ...);
