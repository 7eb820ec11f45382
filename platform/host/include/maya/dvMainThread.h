#pragma once
// The host API is main-thread only; every entry asks whether it runs there. The
// answer is kept per thread once known (the main thread never changes once
// recorded), so asking is a thread-local read. It sits in a public header for the
// few entries that are inline because a walk over a million items calls them per
// item (the point iterators' moves); no plug-in calls it.
// Initial-exec: the host library is loaded with the program, so its
// thread-locals sit in the static block and are read directly.

#include <maya/MApiExport.h>

namespace dvhost {

extern constinit thread_local signed char t_onMainThread [[gnu::tls_model("initial-exec")]]; // -1 until asked
DV_API bool askOnMainThread();
// True when this thread is known to be the main one: a read, for fast paths
// that leave every other case to an entry's full check.
inline bool knownOnMainThread() { return t_onMainThread > 0; }
inline bool onMainThread()
{
    if (knownOnMainThread()) [[likely]]
        return true;
    return t_onMainThread == 0 ? false : askOnMainThread();
}

} // namespace dvhost
