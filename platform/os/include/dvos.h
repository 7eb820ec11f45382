#pragma once
// The few operating-system services the plug-in uses: a thread, the 10 ms sleep
// and the waits that end early, the wake of the application's event loop, and
// the held state of the modifier keys. On Windows these are the system's own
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

// A wake-up call between two threads (an auto-reset event): notify() ends one
// waitFor() now or, when nobody waits, the next one at once. Several notify()
// calls before a wait count as one.
class DVOS_API Signal {
public:
    Signal();
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void notify();
    // Waits at most `milliseconds`; true when notified (the notice is used up),
    // false when the time ran out.
    bool waitFor(unsigned int milliseconds);

    struct Native; // the system's event, opaque here

private:
    Native* m_native;
};

// Asks the application's event loop, from any thread, for an idle pass as soon
// as it can run one, through the wake the host installed with
// standin::setEventLoopWake (nothing when none is installed).
DVOS_API void wakeEventLoop();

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

// The host's event loop installs how it is woken (null: no wake). The call
// must be safe from any thread.
using EventLoopWake = void (*)();
DVOS_API void setEventLoopWake(EventLoopWake wake);

#if !defined(_WIN32)
// Test hooks of the stand-in; a Windows build has none.

// Threads started through Thread that have not yet finished (their routine
// returned and the thread is on its way out). With setThreadExitDelayMs the
// last step of every such thread waits that long first, so a test can tell a
// thread that was waited for from one that was only let go.
DVOS_API int runningThreads();
DVOS_API void setThreadExitDelayMs(unsigned int milliseconds);

// Signal waits that ran out of time, in the whole process, so far: a test can
// tell a thread that keeps waiting for a signal from one that went on.
DVOS_API unsigned long signalTimeouts();
#endif

} // namespace standin

} // namespace dvos
