#include "core/IdleQueue.h"

#include <deque>
#include <mutex>
#include <optional>

#include "core/Idle.h"
#include "core/Init.h"
#include "mel/Exec.h"

namespace dvhost::idle {
namespace {

struct Queued {
    std::string text;
    bool display;
};

std::mutex g_mutex;
std::deque<Queued> g_queue;

std::optional<Queued> takeFront()
{
    std::lock_guard lock(g_mutex);
    if (g_queue.empty()) return std::nullopt;
    Queued front = std::move(g_queue.front());
    g_queue.pop_front();
    return front;
}

// Runs the texts present when the pass began, one at a time, so a nested pass
// (a text that runs `idle`) continues in the same order.
void runQueued()
{
    size_t count = queuedCommandCount();
    for (size_t i = 0; i < count; ++i) {
        std::optional<Queued> next = takeFront();
        if (!next) break;
        mel::ExecOptions options;
        options.echo = next->display;
        mel::execute(next->text, options); // errors are reported by the interpreter
    }
}

const InitHook installStage(InitStage::Core, [] { addHook(Stage::QueuedCommands, runQueued); });

} // namespace

void queueCommand(std::string text, bool display)
{
    std::lock_guard lock(g_mutex);
    g_queue.push_back({std::move(text), display});
}

size_t queuedCommandCount()
{
    std::lock_guard lock(g_mutex);
    return g_queue.size();
}

void clearQueuedCommands()
{
    std::lock_guard lock(g_mutex);
    g_queue.clear();
}

} // namespace dvhost::idle
