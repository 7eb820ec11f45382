#pragma once
// The in-process source: events handed over by the qm_inject_* functions,
// fanned out to every connected device whose source is inject.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "session/Recorder.h"
#include "sources/Source.h"

namespace quelmar {

class InjectSource final : public Source {
public:
    bool open(SourceSink& sink) override;
    Wait read(SourceSink&) override { return std::nullopt; }
    int descriptor() const override { return -1; }
    void close() override;
    std::string describe() const override { return "inject"; }

    // Called with the hub's lock held, so close() waits for it to finish.
    // False when the device's queue was full and dropped the event.
    bool deliver(SourceEvent event);

private:
    SourceSink* sink_ = nullptr;
    Clock::time_point opened_{};
};

class InjectHub {
public:
    static InjectHub& instance();

    void add(InjectSource* source);
    void remove(InjectSource* source);
    struct Dispatched {
        int targets = 0; // open inject sources the event was handed to
        int dropped = 0; // of those, the ones whose queue was full
    };
    // Hands the event to every open inject source (and to the recording).
    Dispatched dispatch(const SourceEvent& event);
    int targets();

    // Every event dispatched from now on is also written to the session file,
    // timed from now. False (reported) when the file cannot be written or a
    // recording runs (`*busy` then says so).
    bool startRecording(const std::string& path, bool* busy);
    // False when no recording runs.
    bool stopRecording();

    // Injected events queued and not yet delivered.
    void queued(int64_t n) { pending_.fetch_add(n, std::memory_order_relaxed); }
    void delivered(int64_t n) { pending_.fetch_sub(n, std::memory_order_acq_rel); }
    int64_t pending() const { return pending_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::vector<InjectSource*> sources_;
    std::unique_ptr<Recorder> recorder_;
    Source::Clock::time_point recordingStarted_{};
    std::atomic<int64_t> pending_{0};
};

} // namespace quelmar
