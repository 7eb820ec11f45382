#pragma once
// The in-process source: events handed over by the qm_inject_* functions,
// fanned out to every connected device whose source is inject.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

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
    // Hands the event to every open inject source.
    Dispatched dispatch(const SourceEvent& event);
    int targets();

    // Injected events queued and not yet delivered.
    void queued(int64_t n) { pending_.fetch_add(n, std::memory_order_relaxed); }
    void delivered(int64_t n) { pending_.fetch_sub(n, std::memory_order_acq_rel); }
    int64_t pending() const { return pending_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::vector<InjectSource*> sources_;
    std::atomic<int64_t> pending_{0};
};

} // namespace quelmar
