// Signals and the event loop's wake: an auto-reset event on Windows, a mutex
// and condition variable elsewhere.
#include "dvos.h"

#include <atomic>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <chrono>
#  include <condition_variable>
#  include <mutex>
#endif

namespace dvos {

#if defined(_WIN32)

struct Signal::Native {
    // The first FALSE makes the event auto-reset, so a successful wait uses up the notice; the
    // second starts it unset.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ~Native() { CloseHandle(event); }
};

void Signal::notify() { SetEvent(m_native->event); }

bool Signal::waitFor(unsigned int milliseconds)
{
    return WaitForSingleObject(m_native->event, milliseconds) == WAIT_OBJECT_0;
}

#else

namespace {
// Waits that ran out, for the stand-in's test hook.
std::atomic<unsigned long> g_timeouts{0};

bool counted(bool notified)
{
    if (!notified) g_timeouts.fetch_add(1);
    return notified;
}
} // namespace

struct Signal::Native {
    std::mutex mutex;
    std::condition_variable wake;
    bool notified = false;
};

void Signal::notify()
{
    {
        std::lock_guard<std::mutex> lock(m_native->mutex);
        // Set under the lock, so a waiter cannot find the flag false and then miss the wake before
        // it sleeps.
        m_native->notified = true;
    }
    m_native->wake.notify_one();
}

bool Signal::waitFor(unsigned int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_native->mutex);
    // The predicate is tested before sleeping, so an earlier notify() ends the wait at once, and a
    // spurious wake goes on waiting.
    const bool notified = m_native->wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                  [this] { return m_native->notified; });
    // Cleared with the lock still held, so a notify() that comes later is kept for the next wait.
    m_native->notified = false;
    return counted(notified);
}

#endif

Signal::Signal() : m_native(new Native) {}
Signal::~Signal() { delete m_native; }

namespace {
std::atomic<standin::EventLoopWake> g_eventLoopWake{nullptr};
} // namespace


void wakeEventLoop()
{
    // Loaded once, so the pointer tested is the one called even if another thread replaces it in
    // between.
    if (standin::EventLoopWake wake = g_eventLoopWake.load()) wake();
}

namespace standin {

// A wakeEventLoop() call that loaded the earlier function may still run it after this returns.
void setEventLoopWake(EventLoopWake wake) { g_eventLoopWake.store(wake); }
#if !defined(_WIN32)
unsigned long signalTimeouts() { return g_timeouts.load(); }
#endif

} // namespace standin

} // namespace dvos
