#include "core/Idle.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include <dvos.h>

#include "core/Init.h"
#include "core/Interrupt.h"
#include "core/Messages.h"

namespace dvhost::idle {
namespace {

struct Hook {
    HookId id;
    Stage stage;
    std::function<void()> fn;
};

// Main-thread state: hooks run and change only on the main thread.
std::vector<Hook> g_hooks;
HookId g_nextId = 1;
unsigned long g_passes = 0;
std::vector<SettleCondition> g_conditions;
std::vector<SettleProgress> g_progress;

constexpr Stage kStages[] = {Stage::QueuedCommands, Stage::Callbacks, Stage::Refresh};

// A conditions-waiting settle looks again at least this often.
constexpr int kSettleWaitMs = 1;

// The wake handle: a request sets the flag and makes the descriptor readable;
// a pass clears both. Any thread may request; only the main thread waits.
std::atomic<bool> g_requested{false};
const int g_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
std::chrono::steady_clock::time_point g_lastPass = std::chrono::steady_clock::now();

void clearRequest()
{
    g_requested.store(false);
    uint64_t count = 0;
    while (::read(g_wakeFd, &count, sizeof count) > 0) {
    }
}

// Waits up to `timeoutMs` for a request (or for `fd`, when it is not -1); true when `fd` is readable.
bool waitForWake(int fd, int timeoutMs)
{
    pollfd fds[2] = {{g_wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
    const nfds_t count = fd >= 0 ? 2 : 1;
    if (::poll(fds, count, g_requested.load() ? 0 : timeoutMs) <= 0) return false;
    return fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

const InitHook installWake(InitStage::Core, [] { dvos::standin::setEventLoopWake(requestPass); });

const Hook* findHook(HookId id)
{
    auto it = std::find_if(g_hooks.begin(), g_hooks.end(), [id](const Hook& h) { return h.id == id; });
    return it == g_hooks.end() ? nullptr : &*it;
}

void runStage(Stage stage)
{
    // A hook may add or remove hooks (its own included) while it runs: walk a
    // snapshot of the ids and look each one up again before calling it.
    std::vector<HookId> ids;
    for (const Hook& h : g_hooks)
        if (h.stage == stage) ids.push_back(h.id);
    for (HookId id : ids) {
        const Hook* hook = findHook(id);
        if (!hook) continue;
        std::function<void()> fn = hook->fn;
        try {
            fn();
        } catch (const std::exception& e) {
            messages::error(std::string("idle: a handler failed: ") + e.what());
        }
    }
}

bool settled()
{
    return std::all_of(g_conditions.begin(), g_conditions.end(), [](const SettleCondition& c) { return c(); });
}

long long progressSum()
{
    long long sum = 0;
    for (const SettleProgress& p : g_progress) sum += p();
    return sum;
}

} // namespace

HookId addHook(Stage stage, std::function<void()> hook)
{
    HookId id = g_nextId++;
    g_hooks.push_back({id, stage, std::move(hook)});
    return id;
}

void removeHook(HookId id)
{
    std::erase_if(g_hooks, [id](const Hook& h) { return h.id == id; });
}

void runPass()
{
    // A request made while this pass runs asks for the next one.
    clearRequest();
    for (Stage stage : kStages) runStage(stage);
    ++g_passes;
    g_lastPass = std::chrono::steady_clock::now();
}

void requestPass()
{
    g_requested.store(true);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wakeFd, &one, sizeof one);
}

bool passRequested() { return g_requested.load(); }

bool waitForInput(int fd, int intervalMs)
{
    using namespace std::chrono;
    const auto sinceLast = duration_cast<milliseconds>(steady_clock::now() - g_lastPass).count();
    const int remaining = static_cast<int>(std::clamp<long long>(intervalMs - sinceLast, 0, intervalMs));
    const bool input = waitForWake(fd, remaining);
    if (g_requested.load() || steady_clock::now() - g_lastPass >= milliseconds(intervalMs)) runPass();
    return input;
}

unsigned long passCount() { return g_passes; }

void addSettleCondition(SettleCondition condition) { g_conditions.push_back(std::move(condition)); }
void addSettleProgress(SettleProgress progress) { g_progress.push_back(std::move(progress)); }

bool settle(int timeoutMs)
{
    const auto limit = std::chrono::milliseconds(std::max(timeoutMs, 0));
    auto deadline = std::chrono::steady_clock::now() + limit;
    long long progress = progressSum();
    for (;;) {
        if (settled()) {
            runPass();
            return true;
        }
        const long long now = progressSum();
        if (now != progress) {
            progress = now;
            deadline = std::chrono::steady_clock::now() + limit;
        }
        if (std::chrono::steady_clock::now() >= deadline || interrupt::pending()) return false;
        runPass();
        // Conditions usually wait on another thread: give it the processor, and
        // go on at once when it asks for a pass.
        waitForWake(-1, kSettleWaitMs);
    }
}

} // namespace dvhost::idle
