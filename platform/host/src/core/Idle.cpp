#include "core/Idle.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <thread>
#include <vector>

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
    for (Stage stage : kStages) runStage(stage);
    ++g_passes;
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
        if (std::chrono::steady_clock::now() >= deadline) return false;
        runPass();
        // Conditions usually wait on another thread; give it the processor between passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace dvhost::idle
