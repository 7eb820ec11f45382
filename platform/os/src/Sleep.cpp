/*
 * Blocks the calling thread for the given milliseconds, through the system's Sleep or the standard
 * library's sleep_for.
 */
#include "dvos.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <chrono>
#  include <thread>
#endif

namespace dvos {

void sleepMs(unsigned int milliseconds)
{
#if defined(_WIN32)
    Sleep(milliseconds);
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
#endif
}

} // namespace dvos
