#pragma once
// An event source behind one small interface. The device opens it, then its
// loop calls read() whenever the descriptor is readable or the wait read()
// asked for has passed, and closes it at the end. read() never blocks.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "config/Config.h"
#include "sources/SourceEvent.h"

namespace quelmar {

// What a source may ask of the device it feeds. emit() is thread-safe.
class SourceSink {
public:
    // False when the event could not be queued (the queue is full and said so).
    virtual bool emit(const SourceEvent& event) = 0;
    // Every event this device queued has been delivered to the handler.
    virtual bool consumerIdle() const = 0;
    // A source that paces itself by the consumer asks to be woken when the
    // queue has been processed.
    virtual void wakeOnDrain(bool on) = 0;

protected:
    ~SourceSink() = default;
};

class Source {
public:
    using Clock = std::chrono::steady_clock;
    // How long the loop may sleep before the next read(); nullopt: until the
    // descriptor is readable (or for ever when there is none).
    using Wait = std::optional<Clock::duration>;

    virtual ~Source() = default;
    // Reports what went wrong itself; false leaves nothing open.
    virtual bool open(SourceSink& sink) = 0;
    virtual Wait read(SourceSink& sink) = 0;
    // A descriptor to poll for readability, or -1.
    virtual int descriptor() const = 0;
    virtual void close() = 0;
    // What this source is, for messages ("replay of FILE").
    virtual std::string describe() const = 0;
};

std::unique_ptr<Source> makeSource(const Config& config);

} // namespace quelmar
