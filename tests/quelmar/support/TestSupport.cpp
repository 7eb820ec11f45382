/*
 * Lets tests drive the device library and watch it from outside, undoing changes to folders,
 * environment and handlers in destructors. Messages and events are recorded under a mutex, because
 * library or pump threads may deliver them while the test thread reads. For Device, create() comes
 * first, then bind() and start(); events pass from the queue through its handler into the record,
 * which wakes the waiting methods. The remaining helpers put time limits on calls and conditions
 * that might otherwise hang a test.
 */
#include "support/TestSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace qmtest {

TempDir::TempDir(unsigned mode)
{
    // mkdtemp replaces the six X's in place, so the string must be writable and holds the folder's
    // real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "quelmar-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    // mkdtemp creates the folder with mode 0700; the chmod then sets the requested mode exactly,
    // whatever the umask.
    path_ = pattern;
    ::chmod(path_.c_str(), mode);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const
{
    const std::string p = file(name);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    // had_ tells a variable that was empty from one that was not set. The value is copied because
    // setenv may invalidate getenv's pointer.
    if (const char* old = std::getenv(name)) {
        had_ = true;
        old_ = old;
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

// The member initializers do the work, in declaration order: the folders exist before the
// variables that name them. Destruction runs backwards, restoring the environment before the
// folders go.
CleanEnv::CleanEnv() = default;

// The library gets this object's address, so the destructor must take the handler out before the
// object is gone.
Messages::Messages() { qm_set_message_handler(&Messages::handler, this); }
Messages::~Messages() { qm_set_message_handler(nullptr, nullptr); }

void Messages::handler(int32_t level, const char* text, void* user)
{
    auto* self = static_cast<Messages*>(user);
    std::lock_guard lock(self->mutex_);
    self->messages_.emplace_back(level, text);
}

std::vector<std::string> Messages::all(int level) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [l, text] : messages_)
        if (l == level)
            out.push_back(text);
    return out;
}

bool Messages::has(int level, const std::vector<std::string>& parts) const
{
    // The parts may appear in any order but must all be in the same message; an empty list matches
    // any message of the level. The loop walks a copy, so the mutex is not held here.
    for (const std::string& text : all(level)) {
        bool all = true;
        for (const std::string& part : parts)
            all = all && text.find(part) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

std::string Messages::dump() const
{
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto& [level, text] : messages_)
        out += std::to_string(level) + ": " + text + "\n";
    return out;
}

std::vector<qm_action> builtinActions()
{
    std::vector<qm_action> table = {{"3DMODE", 1, 1}, {"LOCK", 2, 1},   {"COMP3D", 3, 1},
                                    {"VPTOGGLE", 4, 1}, {"CAMERA", 5, 1}, {"VSSMode", 6, 1}};
    // Six named rows grow to 17, leaving eleven with a null name.
    table.resize(17, qm_action{nullptr, 0, 0});
    return table;
}

namespace {
Device* gCurrent = nullptr;
} // namespace

Device::Device() { gCurrent = this; }

Device::~Device()
{
    // Whatever the test left open; refusals of what it already closed are no news.
    qm_set_message_handler([](int32_t, const char*, void*) {}, nullptr);
    // The pump thread returns only after a stop event or when the queue wait answers 0, so closing
    // comes before the join. Device and queue are destroyed after it, since the thread uses both.
    qm_quelmar_close(&device);
    if (pump_.joinable())
        pump_.join();
    qm_quelmar_destroy(&device);
    qm_queue_mutex_destroy(&queue);
    qm_set_message_handler(nullptr, nullptr);
    gCurrent = nullptr;
}

int32_t Device::create(const char* config)
{
    const int32_t r = qm_quelmar_create(&device, config);
    // The queue is set up even when creating the device failed; the caller still gets the
    // creation's result.
    qm_queue_mutex_create(&queue, 5, &Device::handler, 0);
    qm_quelmar_queue_config_set(&device, &queue);
    return r;
}

int32_t Device::bind(const std::vector<qm_action>& table, const char* mapName)
{
    const int32_t r = qm_quelmar_binding_map_read(&device, device.config, mapName, &map, table.data());
    if (r != QM_OK)
        return r;
    return qm_quelmar_binding_map_set(&device, &map);
}

void Device::start()
{
    qm_quelmar_connect(&device);
    qm_quelmar_loop(&device, QM_LOOP_THREAD);
}

void Device::startPump()
{
    pump_ = std::thread([this] {
        for (;;) {
            {
                // The handler sets stopped_ while events are processed, so this check ends the
                // thread on its next turn without another wait. The lock is released first because
                // the handler takes the same mutex.
                std::lock_guard lock(mutex_);
                if (stopped_)
                    return;
            }
            // 0: nothing can arrive any more.
            if (qm_queue_mutex_wait(&queue) == 0)
                return;
            qm_quelmar_queue_process(&device);
        }
    });
}

void Device::joinPump()
{
    if (pump_.joinable())
        pump_.join();
}

void Device::handler(qm_device*, int32_t type, void* data)
{
    Device* self = gCurrent;
    Delivered d;
    d.type = type;
    // Lets a test tell an event without data from one whose values are all zero, since pose,
    // action and button stay zero in both.
    d.hasData = data != nullptr;
    if (type == QM_EVENT_MOTION && data)
        d.pose = *static_cast<qm_position*>(data);
    if ((type == QM_EVENT_BUTTON_PRESS || type == QM_EVENT_BUTTON_RELEASE) && data) {
        d.action = static_cast<qm_button_event*>(data)->action;
        d.button = static_cast<qm_button_event*>(data)->button;
    }
    {
        std::lock_guard lock(self->mutex_);
        self->events_.push_back(d);
        if (type == QM_EVENT_STOP)
            self->stopped_ = true;
    }
    // The mutex is free by now, so onEvent may call events() or clearEvents() without deadlock.
    self->changed_.notify_all();
    if (self->onEvent)
        self->onEvent(d);
}

std::vector<Delivered> Device::events() const
{
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<int32_t> Device::types() const { return typesOf(events()); }

void Device::clearEvents()
{
    // Later waits count from an empty record, but stopped_ stays set, so a stopped pump still
    // ends.
    std::lock_guard lock(mutex_);
    events_.clear();
}

bool Device::waitFor(const std::function<bool(const std::vector<Delivered>&)>& done) const
{
    std::unique_lock lock(mutex_);
    // The record is tested before the first wait, so events that came earlier count. done runs
    // with the mutex held and must not call methods that lock it, such as events(). On timeout the
    // result is done's last answer.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return done(events_); });
}

bool Device::waitForCount(size_t n) const
{
    return waitFor([n](const std::vector<Delivered>& e) { return e.size() >= n; });
}

bool Device::waitForType(int32_t type) const
{
    return waitFor([type](const std::vector<Delivered>& e) {
        for (const Delivered& d : e)
            if (d.type == type)
                return true;
        return false;
    });
}

std::vector<int32_t> typesOf(const std::vector<Delivered>& events)
{
    std::vector<int32_t> out;
    for (const Delivered& d : events)
        out.push_back(d.type);
    return out;
}

bool eventually(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tried before the clock is read, so it runs at least once, on the caller's
    // thread.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

StuckListener::StuckListener(const std::string& path) : path_(path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
    // Backlog 0 holds one waiting connection; the filler takes it.
    EXPECT_EQ(::listen(listener_, 0), 0);
    filler_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    // A Unix stream connect succeeds once it is queued, without an accept, so the filler keeps its
    // place in the backlog.
    EXPECT_EQ(::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
    // Proves the backlog is full: a non-blocking connect fails at once with EAGAIN where a
    // blocking one would wait.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    EXPECT_NE(::connect(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << "the backlog is not full";
    EXPECT_EQ(errno, EAGAIN);
    ::close(probe);
}

StuckListener::~StuckListener()
{
    for (int fd : accepted_)
        ::close(fd);
    ::close(filler_);
    ::close(listener_);
    ::unlink(path_.c_str());
}

void StuckListener::acceptAll()
{
    ::fcntl(listener_, F_SETFL, O_NONBLOCK);
    // With the listener non-blocking, accept returns -1 once no connection is waiting, which ends
    // the loop instead of hanging it.
    for (int fd; (fd = ::accept(listener_, nullptr, nullptr)) >= 0;)
        accepted_.push_back(fd);
}

bool returnsWithin(std::chrono::milliseconds limit, const std::function<void()>& call,
                   const std::function<void()>& unstick)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread t([&] {
        call();
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    });
    bool inTime = false;
    {
        std::unique_lock lock(m);
        // The predicate covers a call that finished before this wait began, whose notification
        // nobody heard.
        inTime = cv.wait_for(lock, limit, [&] { return done; });
    }
    if (!inTime)
        unstick();
    // The thread uses this function's locals, so it must end before they do. If unstick does not
    // free the call, the join blocks; if it does, the answer is still false.
    t.join();
    return inTime;
}

} // namespace qmtest
