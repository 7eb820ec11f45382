#include "core/MainThread.h"

#include <atomic>
#include <string>
#include <thread>

#include "core/Messages.h"

namespace dvhost {
namespace {

std::atomic<std::thread::id> g_mainThread{};

} // namespace

void markMainThread()
{
    std::thread::id none{};
    g_mainThread.compare_exchange_strong(none, std::this_thread::get_id());
}

constinit thread_local signed char t_onMainThread [[gnu::tls_model("initial-exec")]] = -1;

bool askOnMainThread()
{
    std::thread::id main = g_mainThread.load(std::memory_order_relaxed);
    // Before the host is initialised there is no main thread yet: the first caller becomes it.
    if (main == std::thread::id{}) {
        markMainThread();
        main = g_mainThread.load(std::memory_order_relaxed);
    }
    const bool answer = main == std::this_thread::get_id();
    t_onMainThread = answer ? 1 : 0;
    return answer;
}

void reportOffMainThread(const char* entry)
{
    messages::error(std::string(entry) + " was called from a thread other than the main thread; the call was refused");
}

} // namespace dvhost
