// Latency from an injected motion report to the dravelin node's published
// outputs: reports arrive at 125 a second on a thread of their own, as a
// controller's would, while the main thread runs the host's event loop. Each
// report moves 1 along x, so the published TranslateX (30 per unit) counts the
// reports that reached the scene; at the end every injected report must have
// been published (coalesced reports still add up).
//
// Counters: median_ms and p99_ms of the latency, max_ms, and lost (injected
// reports whose motion never reached the outputs; must be 0).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <quelmar_inject.h>

#include "core/Idle.h"
#include "core/Init.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kReportPeriod = std::chrono::microseconds(8000); // 125 reports per second
constexpr double kOutputPerReport = 30.0;                       // TranslateX per unit of x

double publishedReports()
{
    double value = 0.0;
    MGlobal::executeCommand("getAttr latencyOut.TranslateX", value);
    return value / kOutputPerReport;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

void BM_MotionToOutputs(benchmark::State& state)
{
    const int reports = static_cast<int>(state.range(0));
    if (!MGlobal::executeCommand("loadPlugin dravelinNode; createNode dravelin -n latencyOut;")) {
        state.SkipWithError("the plug-in did not load");
        return;
    }
    // The device's reset on connect arrives before the first report.
    dvhost::idle::settle(5000);

    for (auto _ : state) {
        const double before = publishedReports();
        std::vector<std::atomic<Clock::rep>> injectedAt(static_cast<size_t>(reports));
        std::atomic<int> injected{0};

        std::thread controller([&] {
            const qm_position step{1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0};
            auto next = Clock::now();
            for (int i = 0; i < reports; ++i) {
                std::this_thread::sleep_until(next);
                injectedAt[static_cast<size_t>(i)] = Clock::now().time_since_epoch().count();
                if (qm_inject_pose(&step) != QM_OK) break;
                injected = i + 1;
                next += kReportPeriod;
            }
        });

        std::vector<double> latenciesMs;
        int seen = 0;
        const auto deadline = Clock::now() + kReportPeriod * reports + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            dvhost::idle::runPass();
            const auto now = Clock::now().time_since_epoch().count();
            const int published = static_cast<int>(std::lround(publishedReports() - before));
            for (; seen < published && seen < reports; ++seen) {
                auto latency = Clock::duration(now - injectedAt[static_cast<size_t>(seen)].load());
                latenciesMs.push_back(std::chrono::duration<double, std::milli>(latency).count());
            }
            if (seen >= reports) break;
        }
        controller.join();

        if (latenciesMs.empty()) {
            state.SkipWithError("no report reached the outputs");
            break;
        }
        state.counters["median_ms"] = percentile(latenciesMs, 0.5);
        state.counters["p99_ms"] = percentile(latenciesMs, 0.99);
        state.counters["max_ms"] = percentile(latenciesMs, 1.0);
        state.counters["lost"] = injected.load() - seen;
        state.counters["reports"] = injected.load();
    }

    MGlobal::executeCommand("delete latencyOut; unloadPlugin dravelinNode;");
}

BENCHMARK(BM_MotionToOutputs)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    dvhost::initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dvhost::shutdown();
    return 0;
}
