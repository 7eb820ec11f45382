// Modifier key state: GetKeyState on Windows, the host-set stand-in elsewhere.
#include "dvos.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <atomic>
#endif

namespace dvos {

#if defined(_WIN32)

short keyState(int virtualKey) { return GetKeyState(virtualKey); }

namespace standin {
bool setKeyDown(int, bool) { return false; }
} // namespace standin

#else

namespace {

std::atomic<bool> g_down[4];

// The slot of a tracked key, or -1.
int slotOf(int virtualKey)
{
    switch (virtualKey) {
    case kVkLeftAlt: return 0;
    case kVkRightAlt: return 1;
    case kVkLeftCtrl: return 2;
    case kVkRightCtrl: return 3;
    default: return -1;
    }
}

} // namespace

short keyState(int virtualKey)
{
    int slot = slotOf(virtualKey);
    if (slot < 0) return 0;
    // GetKeyState reports a held key with the high bit of its low byte (and beyond) set.
    return g_down[slot].load() ? static_cast<short>(0xFF80) : static_cast<short>(0);
}

namespace standin {

bool setKeyDown(int virtualKey, bool down)
{
    int slot = slotOf(virtualKey);
    if (slot < 0) return false;
    g_down[slot].store(down);
    return true;
}

} // namespace standin

#endif

} // namespace dvos
