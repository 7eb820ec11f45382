#pragma once
// The few operating-system services the plug-in uses: a thread, the 10 ms sleep
// and the held state of the modifier keys. On Windows these are the system's own
// calls; elsewhere a stand-in whose key state the host sets (dvhost's `keyState`
// command), so the plug-in's sources stay the same on both.
//
// Thread safety: every function may be called from any thread.

#if defined(_WIN32)
#  if defined(DVOS_BUILDING)
#    define DVOS_API __declspec(dllexport)
#  else
#    define DVOS_API __declspec(dllimport)
#  endif
#else
#  define DVOS_API __attribute__((visibility("default")))
#endif

namespace dvos {

// Virtual key codes, numbered as Windows numbers them.
constexpr int kVkLeftAlt = 0xA4;   // VK_LMENU
constexpr int kVkRightAlt = 0xA5;  // VK_RMENU
constexpr int kVkLeftCtrl = 0xA2;  // VK_LCONTROL
constexpr int kVkRightCtrl = 0xA3; // VK_RCONTROL

// The key's state with GetKeyState's meaning: the 0x80 bit is set while the key
// is held. Keys the stand-in does not track read as up.
DVOS_API short keyState(int virtualKey);
inline bool keyDown(int virtualKey) { return (keyState(virtualKey) & 0x80) != 0; }

// Sleeps the calling thread for about the given time.
DVOS_API void sleepMs(unsigned int milliseconds);

// A routine run on a thread of its own; it takes no argument.
using ThreadRoutine = unsigned long (*)();

// One thread: start() creates it (running the routine at once), join() waits for
// it to end and releases it. A Thread that was never started, or whose start
// failed, has nothing to wait for: join() returns at once. The destructor joins
// a thread that was neither joined nor detached.
class DVOS_API Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when the system could not create the thread (or one is already held).
    bool start(ThreadRoutine routine);
    bool started() const { return m_native != nullptr; }
    void join();
    // Lets the thread run on, unwaited: only for a process that is ending with
    // the thread still inside a wait it will never leave. Its bookkeeping is
    // left to the ending process, since the thread may still be reading it.
    void detach();

    struct Native; // the system's handle, opaque here

private:
    Native* m_native = nullptr;
};

namespace standin {

// Sets the held state of one of the four modifier keys above; false (and nothing
// changes) for any other key, or on Windows, where the system knows the keys.
DVOS_API bool setKeyDown(int virtualKey, bool down);

// For tests of the callers' failure paths: while set (or while the environment
// variable DVOS_FAIL_THREAD_START is "1"), Thread::start fails without creating a
// thread.
DVOS_API void setThreadStartFails(bool fails);

} // namespace standin

} // namespace dvos
