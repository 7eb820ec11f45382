// Latency from an injected motion report to the dravelin node's published
// outputs: reports arrive at 125 or 250 a second on a thread of their own, as
// a controller's would, while the main thread runs the host's event loop, in
// either of dvhost's two forms: the batch loop (passes back to back, as
// `idle -settle` runs them) or the prompt's loop (waiting for typed input
// between passes). Each report moves 1 along x, so the published TranslateX
// (30 per unit) counts the reports that reached the scene; at the end every
// injected report must have been published (coalesced reports still add up).
//
// Counters: p50_ms and p99_ms of the latency, max_ms, and lost (injected
// reports whose motion never reached the outputs; must be 0).
// Targets at 125 reports/s, both loops: p50 <= 1 ms, p99 <= 2 ms, 0 lost.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <quelmar_inject.h>

#include "core/Idle.h"
#include "core/Init.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kOutputPerReport = 30.0; // TranslateX per unit of x
constexpr int kReports = 2000;
// The prompt's pass interval (dvhost's prompt waits this long for input at most).
constexpr int kPromptIntervalMs = 10;

enum class Loop { Batch, Prompt };

// Typed input that never comes: the prompt's loop waits on it as on a terminal.
class SilentInput {
public:
    SilentInput()
    {
        if (::pipe(m_fds) != 0) m_fds[0] = m_fds[1] = -1;
    }
    ~SilentInput()
    {
        for (int fd : m_fds)
            if (fd >= 0) ::close(fd);
    }
    SilentInput(const SilentInput&) = delete;
    SilentInput& operator=(const SilentInput&) = delete;
    int fd() const { return m_fds[0]; }

private:
    int m_fds[2];
};

void runLoopOnce(Loop loop, const SilentInput& input)
{
    if (loop == Loop::Batch)
        dvhost::idle::runPass();
    else
        dvhost::idle::waitForInput(input.fd(), kPromptIntervalMs);
}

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

void motionToOutputs(benchmark::State& state, Loop loop)
{
    const int reports = kReports;
    const auto reportPeriod = std::chrono::microseconds(1000000 / state.range(0));
    SilentInput input;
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
                next += reportPeriod;
            }
        });

        std::vector<double> latenciesMs;
        int seen = 0;
        const auto deadline = Clock::now() + reportPeriod * reports + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            runLoopOnce(loop, input);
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
        state.counters["p50_ms"] = percentile(latenciesMs, 0.5);
        state.counters["p99_ms"] = percentile(latenciesMs, 0.99);
        state.counters["max_ms"] = percentile(latenciesMs, 1.0);
        state.counters["lost"] = injected.load() - seen;
        state.counters["reports"] = injected.load();
    }

    MGlobal::executeCommand("delete latencyOut; unloadPlugin dravelinNode;");
}

void BM_BatchLoop(benchmark::State& state) { motionToOutputs(state, Loop::Batch); }
void BM_PromptLoop(benchmark::State& state) { motionToOutputs(state, Loop::Prompt); }

// Argument: reports per second.
BENCHMARK(BM_BatchLoop)->Arg(125)->Arg(250)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PromptLoop)->Arg(125)->Arg(250)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The built-in device configuration (inject source, coalescing on), whatever the user's environment says.
    for (const char* name : {"QUELMAR_CONFIG_PATH", "QUELMAR_SOURCE", "QUELMAR_RECORD", "QUELMAR_REPLAY_PACE"})
        ::unsetenv(name);
    ::setenv("XDG_CONFIG_HOME", "/nonexistent/dravelin-bench", 1);
    dvhost::initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dvhost::shutdown();
    return 0;
}
