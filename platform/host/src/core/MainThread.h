#pragma once
// The host API is main-thread only. The main thread is the one that first
// initialised the host (dvhost's main, or a test's). Every API entry except
// MGlobal::executeCommandOnIdle starts with DV_MAIN_THREAD_ONLY: called from any
// other thread it reports an error naming the entry and returns a failure,
// doing nothing else.

// onMainThread(): the per-thread answer, in the public header the inline point
// moves share.
#include <maya/dvMainThread.h>

namespace dvhost {

// Records the calling thread as the main thread (first call wins; later calls are ignored).
void markMainThread();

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
