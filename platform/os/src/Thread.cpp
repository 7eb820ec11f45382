// Threads: CreateThread on Windows, POSIX threads elsewhere. Both report a
// failed creation instead of throwing, so a caller can go on without the thread.
#include "dvos.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <pthread.h>
#endif

namespace dvos {

namespace {

// What the stand-in's test hooks read: threads still running and a delay before
// each one ends. A Windows build has no such hooks and keeps no count.
#if defined(_WIN32)
void countRunning(int) {}
#else
std::atomic<int> g_running{0};
std::atomic<unsigned int> g_exitDelayMs{0};
void countRunning(int change) { g_running.fetch_add(change); }
#endif

// For tests of the callers' failure paths: while the environment variable
// DVOS_FAIL_THREAD_START is "1", Thread::start fails without creating a thread.
// A test switch only, so a Windows build has none.
bool startFailureRequested()
{
#if defined(_WIN32)
    return false;
#else
    const char* env = std::getenv("DVOS_FAIL_THREAD_START");
    return env && std::strcmp(env, "1") == 0;
#endif
}

} // namespace

struct Thread::Native {
    ThreadRoutine routine = nullptr;
#if defined(_WIN32)
    HANDLE handle = nullptr;
#else
    pthread_t handle{};
#endif
};

namespace {

#if defined(_WIN32)
DWORD WINAPI trampoline(LPVOID argument)
{
    return static_cast<DWORD>(static_cast<Thread::Native*>(argument)->routine());
}
#else
void* trampoline(void* argument)
{
    static_cast<Thread::Native*>(argument)->routine();
    if (unsigned int delay = g_exitDelayMs.load()) sleepMs(delay);
    countRunning(-1);
    return nullptr;
}
#endif

} // namespace

Thread::~Thread() { join(); }

bool Thread::start(ThreadRoutine routine)
{
    if (m_native || !routine || startFailureRequested()) return false;
    auto* native = new Native{};
    native->routine = routine;
    countRunning(1);
#if defined(_WIN32)
    native->handle = CreateThread(nullptr, 0, trampoline, native, 0, nullptr);
    bool created = native->handle != nullptr;
#else
    bool created = pthread_create(&native->handle, nullptr, trampoline, native) == 0;
#endif
    if (!created) {
        countRunning(-1);
        delete native;
        return false;
    }
    m_native = native;
    return true;
}

void Thread::join()
{
    if (!m_native) return;
#if defined(_WIN32)
    WaitForSingleObject(m_native->handle, INFINITE);
    CloseHandle(m_native->handle);
#else
    pthread_join(m_native->handle, nullptr);
#endif
    delete m_native;
    m_native = nullptr;
}

void Thread::detach()
{
    if (!m_native) return;
#if defined(_WIN32)
    CloseHandle(m_native->handle);
#else
    pthread_detach(m_native->handle);
#endif
    m_native = nullptr;
}

#if !defined(_WIN32)
namespace standin {

int runningThreads() { return g_running.load(); }
void setThreadExitDelayMs(unsigned int milliseconds) { g_exitDelayMs.store(milliseconds); }

} // namespace standin
#endif

} // namespace dvos
