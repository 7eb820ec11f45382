// A serial controller on a pseudo-terminal through the real spacenavd to the
// device library's handler: motion reports a second, and the latency from a
// packet written on the line to the handler (p50, p99, max, lost). Needs root
// and no other spacenavd running (the tests' rig and its machine-wide turn).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

#include "SerialController.h"
#include "SpacenavdProcess.h"
#include "quelmar.h"

namespace {

using Clock = std::chrono::steady_clock;
using spnavrig::SerialController;
using spnavrig::SpacenavdProcess;

std::atomic<int64_t> gMotions{0};
std::atomic<int64_t> gLastAt{0}; // steady clock, nanoseconds
std::atomic<int32_t> gLastTx{0}; // the report's x in device units

// Every packet carries y = kMarkY: x / y tells the packet, whatever period the report covers.
constexpr int kMarkY = 1000;

void handler(qm_device*, int32_t type, void* data)
{
    if (type != QM_EVENT_MOTION || !data)
        return;
    const auto* pose = static_cast<const qm_position*>(data);
    gLastTx.store(pose->ty != 0 ? static_cast<int32_t>(std::lround(kMarkY * pose->tx / pose->ty)) : 0,
                  std::memory_order_relaxed);
    gLastAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    gMotions.fetch_add(1, std::memory_order_release);
}

// The controller, the daemon and a device reading it with a pump thread, as the plug-in runs it.
class Rig {
public:
    Rig()
    {
        if (!turn_.failure().empty()) {
            failure_ = turn_.failure();
            return;
        }
        folder_ = std::filesystem::temp_directory_path() / ("spacenavd-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // Every report reaches the handler: no merging.
        std::ofstream(folder_ / "bench.toml") << "[source]\nkind = \"spacenav\"\n[motion]\nrest_time = 60\ncoalesce = false\n";
        ::setenv("QUELMAR_CONFIG_PATH", folder_.c_str(), 1);
        ::setenv("SPNAV_SOCKET", SpacenavdProcess::kSocket, 1);
        ::unsetenv("QUELMAR_SOURCE");
        ::unsetenv("QUELMAR_RECORD");
        daemon_ = std::make_unique<SpacenavdProcess>(folder_.string(), controller_.path());
        failure_ = daemon_->start();
        if (!failure_.empty())
            return;
        qm_quelmar_create(&device_, "bench");
        qm_queue_mutex_create(&queue_, 5, handler, 0);
        qm_quelmar_queue_config_set(&device_, &queue_);
        qm_quelmar_connect(&device_);
        qm_quelmar_loop(&device_, QM_LOOP_THREAD);
        pump_ = std::thread([this] {
            while (qm_queue_mutex_wait(&queue_) == 1 && qm_quelmar_queue_process(&device_) >= 0) {
            }
        });
        if (!SpacenavdProcess::waitForClients(1, std::chrono::seconds(10)))
            failure_ = "the device did not connect to spacenavd";
        else if (!played(-1, std::chrono::seconds(5))) // never one of the benchmarks' packets
            failure_ = "a packet on the line never reached the handler";
    }
    ~Rig()
    {
        if (pump_.joinable()) {
            qm_quelmar_close(&device_);
            pump_.join();
        }
        daemon_.reset();
        std::filesystem::remove_all(folder_);
    }

    const std::string& failure() const { return failure_; }

    // Writes one motion with x = `tx` and waits up to `limit` for it at the handler.
    // The daemon relays what changed: a packet equal to the one before makes no report.
    bool played(int tx, std::chrono::milliseconds limit)
    {
        const int64_t before = gMotions.load(std::memory_order_acquire);
        controller_.motion({tx, kMarkY, 0, 0, 0, 0});
        const auto deadline = Clock::now() + limit;
        while (gMotions.load(std::memory_order_acquire) == before || gLastTx.load() != tx)
            if (Clock::now() >= deadline)
                return false;
        return true;
    }

    SerialController& controller() { return controller_; }

private:
    spnavrig::SpacenavdTurn turn_;
    std::filesystem::path folder_;
    SerialController controller_;
    std::unique_ptr<SpacenavdProcess> daemon_;
    std::string failure_;
    qm_device device_{};
    qm_event_queue queue_{};
    std::thread pump_;
};

// One packet on the line at a time, the next written once the handler has the
// last: the reports a second the whole chain carries.
void BM_PtyToHandlerOneAtATime(benchmark::State& state)
{
    Rig rig;
    if (!rig.failure().empty()) {
        state.SkipWithError(rig.failure().c_str());
        return;
    }
    int64_t lost = 0;
    int tx = 0;
    for (auto _ : state) {
        tx = tx % 1000 + 1;
        lost += !rig.played(tx, std::chrono::seconds(1));
    }
    state.SetItemsProcessed(state.iterations() - lost);
    state.counters["lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_PtyToHandlerOneAtATime)->Iterations(2000)->UseRealTime();

// Packets written back to back, far faster than a serial line carries them:
// the time from the first write to the last report, and how many the daemon
// relayed (it passes on one packet of those it reads at once).
void BM_PtyToHandlerBurst(benchmark::State& state)
{
    Rig rig;
    if (!rig.failure().empty()) {
        state.SkipWithError(rig.failure().c_str());
        return;
    }
    const int batch = static_cast<int>(state.range(0));
    int64_t delivered = 0;
    for (auto _ : state) {
        const int64_t before = gMotions.load(std::memory_order_acquire);
        const auto start = Clock::now();
        for (int i = 1; i <= batch; ++i)
            rig.controller().motion({i, kMarkY, 0, 0, 0, 0});
        // The batch has ended at the handler once a quarter second passes without a report.
        int64_t seen = before;
        auto quiet = Clock::now() + std::chrono::milliseconds(250);
        while (Clock::now() < quiet) {
            const int64_t now = gMotions.load(std::memory_order_acquire);
            if (now != seen) {
                seen = now;
                quiet = Clock::now() + std::chrono::milliseconds(250);
            }
        }
        const auto last = Clock::time_point(Clock::duration(gLastAt.load(std::memory_order_acquire)));
        state.SetIterationTime(std::chrono::duration<double>(std::max(last, start) - start).count());
        delivered += seen - before;
    }
    state.SetItemsProcessed(delivered);
    state.counters["delivered"] = static_cast<double>(delivered);
    state.counters["lost"] = static_cast<double>(state.iterations() * batch - delivered);
}
BENCHMARK(BM_PtyToHandlerBurst)->Arg(1000)->Iterations(5)->UseManualTime();

// One packet at a time, from its write on the line to the handler.
void BM_PtyToHandlerLatency(benchmark::State& state)
{
    Rig rig;
    if (!rig.failure().empty()) {
        state.SkipWithError(rig.failure().c_str());
        return;
    }
    std::vector<double> latencies;
    int64_t lost = 0;
    int tx = 0;
    for (auto _ : state) {
        tx = tx % 1000 + 1;
        const int64_t sent = Clock::now().time_since_epoch().count();
        if (!rig.played(tx, std::chrono::seconds(1))) {
            ++lost;
            continue;
        }
        latencies.push_back(static_cast<double>(gLastAt.load(std::memory_order_acquire) - sent) / 1e6);
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the reader threads back to their waits
        state.ResumeTiming();
    }
    if (latencies.empty()) {
        state.SkipWithError("no packet reached the handler");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = latencies.back();
    state.counters["lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_PtyToHandlerLatency)->Iterations(2000)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
