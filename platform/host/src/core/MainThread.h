#pragma once
// The host API is main-thread only. The main thread is the one that first
// initialised the host (dvhost's main, or a test's). Every API entry except
// MGlobal::executeCommandOnIdle starts with DV_MAIN_THREAD_ONLY: called from any
// other thread it reports an error naming the entry and returns a failure,
// doing nothing else.

namespace dvhost {

// Records the calling thread as the main thread (first call wins; later calls are ignored).
void markMainThread();

// Every API call asks, so the answer is kept per thread once known (the main
// thread never changes once recorded): a thread-local read instead of a call.
// Initial-exec: the host library is loaded with the program, so its
// thread-locals sit in the static block and are read directly.
extern constinit thread_local signed char t_onMainThread [[gnu::tls_model("initial-exec")]]; // -1 until asked
bool askOnMainThread();
inline bool onMainThread()
{
    const signed char known = t_onMainThread;
    if (known > 0) [[likely]]
        return true;
    return known == 0 ? false : askOnMainThread();
}

// Reports the refusal of `entry` on the error stream.
void reportOffMainThread(const char* entry);

} // namespace dvhost

// For entries returning MStatus (or anything constructible from MStatus::kFailure).
#define DV_MAIN_THREAD_ONLY(entry, failure)          \
    do {                                             \
        if (!::dvhost::onMainThread()) [[unlikely]] { \
            ::dvhost::reportOffMainThread(entry);    \
            return failure;                          \
        }                                            \
    } while (0)

// For entries that report through an optional MStatus* out-parameter.
#define DV_MAIN_THREAD_ONLY_STATUS(entry, statusPtr, failure)    \
    do {                                                         \
        if (!::dvhost::onMainThread()) [[unlikely]] {            \
            ::dvhost::reportOffMainThread(entry);                \
            if (statusPtr) *(statusPtr) = MStatus::kFailure;     \
            return failure;                                      \
        }                                                        \
    } while (0)
