/*
 * Plays a session file into InjectHub on a background thread, paced by the times in the file.
 * startPlaying() checks and opens the file, ends the previous play and starts the thread; play()
 * waits until each event is due and dispatches it. stopPlaying() raises the stop flag, wakes the
 * thread and joins it. The process has one Player, so one play runs at a time.
 */
#include "sources/InjectPlayer.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/Log.h"
#include "session/SessionFormat.h"
#include "sources/InjectSource.h"

namespace quelmar {
namespace {

constexpr size_t kMaxLine = 4096;

struct Player {
    std::mutex control; // one start or stop at a time
    std::mutex mutex;   // the fields below
    std::condition_variable wake;
    bool stop = false;
    bool running = false;
    std::thread thread;
};

// Never destroyed: a play may still run while the process exits.
Player& player()
{
    static Player* p = new Player;
    return *p;
}

void play(std::ifstream file, std::string path)
{
    Player& p = player();
    SessionReader reader;
    const auto start = std::chrono::steady_clock::now();
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.size() > kMaxLine) {
            warning(path + ":" + std::to_string(number) + ": the line is longer than 4096 bytes; skipped");
            continue;
        }
        SessionReader::Result read = reader.readLine(line);
        if (!read.error.empty())
            warning(path + ":" + std::to_string(number) + ": " + read.error + "; skipped");
        if (!read.event)
            continue;
        std::unique_lock lock(p.mutex);
        // Counted from the fixed start, so delays do not add up: an event at 2.5 is due 2.5 s
        // after the start, and a late one goes out at once.
        const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(read.event->time));
        // True means stop was asked for, even before the wait began; false means the event is due.
        if (p.wake.wait_until(lock, due, [&] { return p.stop; }))
            break;
        // Dispatching without the mutex keeps playing() and a stop request from blocking on it
        // meanwhile.
        lock.unlock();
        InjectHub::instance().dispatch(*read.event);
    }
    std::lock_guard lock(p.mutex);
    p.running = false;
}

// Call with `control` held and `mutex` free: play() locks `mutex` on its way out, so joining under
// it would deadlock. True means there was a thread to join, even one that had already reached the
// end of its file.
bool stopLocked(Player& p)
{
    std::thread thread;
    {
        std::lock_guard lock(p.mutex);
        p.stop = true;
        thread = std::move(p.thread);
    }
    p.wake.notify_all();
    if (!thread.joinable())
        return false;
    thread.join();
    return true;
}

} // namespace

bool startPlaying(const std::string& path)
{
    // Checked before opening, because opening a FIFO for reading would block until a writer came.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error("cannot play " + path + ": it is not a session file (a regular file)");
        return false;
    }
    std::ifstream file(path);
    if (!file) {
        error("cannot play " + path + ": it cannot be read");
        return false;
    }
    Player& p = player();
    std::lock_guard control(p.control);
    // Needed even after a play has ended by itself: its thread is still joinable, and assigning
    // over a joinable std::thread terminates the program.
    stopLocked(p);
    std::lock_guard lock(p.mutex);
    // The old thread is joined by now, so clearing the flag cannot hide its stop request.
    p.stop = false;
    p.running = true;
    p.thread = std::thread(play, std::move(file), path);
    return true;
}

bool stopPlaying()
{
    Player& p = player();
    std::lock_guard control(p.control);
    return stopLocked(p);
}

bool playing()
{
    Player& p = player();
    std::lock_guard lock(p.mutex);
    return p.running;
}

} // namespace quelmar
