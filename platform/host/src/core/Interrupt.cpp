#include "core/Interrupt.h"

#include <atomic>

namespace dvhost::interrupt {
namespace {

// Lock-free, so the signal handler may set it.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

void request() { g_requested.store(true); }
bool pending() { return g_requested.load(); }
void clear() { g_requested.store(false); }

} // namespace dvhost::interrupt
