// Events from injection to the handler: throughput, timed until every event
// injected has been delivered (not only injected), and the delivery latency a
// waiting consumer sees (p50, p99). Targets: at least 200,000 events a second;
// under 1 ms added at the 99th percentile. A run whose handler did not get
// every event (or, merged, their whole motion) fails instead of reporting.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "quelmar_inject.h"

namespace {

using Clock = std::chrono::steady_clock;

// Events injected per timed iteration: each iteration waits until all are delivered.
constexpr int kBatch = 1000;

std::atomic<int64_t> gDelivered{0};
std::atomic<int64_t> gDeliveredAt{0}; // steady clock, nanoseconds
std::atomic<double> gDeliveredTx{0};  // translation x of the delivered motion, summed

void handler(qm_device*, int32_t type, void* data)
{
    if (type == 7 || type == QM_EVENT_MOTION) {
        if (type == QM_EVENT_MOTION)
            gDeliveredTx.fetch_add(static_cast<qm_position*>(data)->tx, std::memory_order_relaxed);
        gDeliveredAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
        gDelivered.fetch_add(1, std::memory_order_release);
    }
}

// A device on the inject source with a pump thread as the plug-in runs it.
class Rig {
public:
    explicit Rig(bool coalesce)
    {
        folder_ = std::filesystem::temp_directory_path() / ("quelmar-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "bench.toml") << "[motion]\nrest_time = 60\ntranslation_scale = 0.05\ncoalesce = "
                                              << (coalesce ? "true" : "false") << "\n";
        ::setenv("QUELMAR_CONFIG_PATH", folder_.c_str(), 1);
        ::unsetenv("QUELMAR_SOURCE");
        ::unsetenv("QUELMAR_RECORD");
        qm_quelmar_create(&device_, "bench");
        qm_queue_mutex_create(&queue_, 5, handler, 0);
        qm_quelmar_queue_config_set(&device_, &queue_);
        qm_quelmar_connect(&device_);
        qm_quelmar_loop(&device_, QM_LOOP_THREAD);
        pump_ = std::thread([this] {
            while (qm_queue_mutex_wait(&queue_) == 1 && qm_quelmar_queue_process(&device_) >= 0) {
            }
        });
    }
    ~Rig()
    {
        qm_quelmar_close(&device_);
        pump_.join();
        std::filesystem::remove_all(folder_);
    }

    static void settle()
    {
        while (qm_inject_pending() != 0)
            std::this_thread::yield();
    }

private:
    std::filesystem::path folder_;
    qm_device device_{};
    qm_event_queue queue_{};
    std::thread pump_;
};

// Events that never merge: each one reaches the handler.
void BM_InjectToHandler(benchmark::State& state)
{
    Rig rig(false);
    gDelivered = 0;
    int64_t injected = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            injected += qm_inject_code(7) == QM_OK;
        Rig::settle();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["delivered"] = static_cast<double>(gDelivered.load());
    if (injected != state.iterations() * kBatch || gDelivered.load() != injected)
        state.SkipWithError("not every injected event was delivered");
}
BENCHMARK(BM_InjectToHandler)->UseRealTime()->MinTime(1.0);

// Device axes through the motion filter, merged while the consumer is busy:
// fewer deliveries, the same motion in all.
void BM_InjectAxesCoalesced(benchmark::State& state)
{
    Rig rig(true);
    gDelivered = 0;
    gDeliveredTx = 0;
    // tx 100 device units for 0.008 s at the configuration's scale (0.05 by default): 0.04 each.
    const double axes[6] = {100, 0, 0, 3, 0, -80};
    constexpr double kTxPerReport = 100 * 0.05 * 0.008;
    int64_t injected = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            injected += qm_inject_axes(axes, 0.008) == QM_OK;
        Rig::settle();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["deliveries"] = static_cast<double>(gDelivered.load());
    const double expectedTx = static_cast<double>(injected) * kTxPerReport;
    if (injected != state.iterations() * kBatch ||
        std::fabs(gDeliveredTx.load() - expectedTx) > 1e-9 * std::max(1.0, expectedTx))
        state.SkipWithError("the delivered motion is not the injected motion");
}
BENCHMARK(BM_InjectAxesCoalesced)->UseRealTime()->MinTime(1.0);

// One event at a time to a consumer blocked in qm_queue_mutex_wait.
void BM_DeliveryLatency(benchmark::State& state)
{
    Rig rig(false);
    std::vector<double> latencies;
    latencies.reserve(1 << 16);
    for (auto _ : state) {
        const int64_t before = gDelivered.load(std::memory_order_acquire);
        const int64_t sent = Clock::now().time_since_epoch().count();
        qm_inject_code(7);
        while (gDelivered.load(std::memory_order_acquire) == before) {
        }
        latencies.push_back(static_cast<double>(gDeliveredAt.load(std::memory_order_acquire) - sent) / 1000.0);
        state.PauseTiming();
        // Let the consumer go back to its wait before the next event.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.ResumeTiming();
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = latencies.back();
}
BENCHMARK(BM_DeliveryLatency)->Iterations(5000)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
