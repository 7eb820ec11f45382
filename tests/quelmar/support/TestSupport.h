#pragma once
// Helpers of the device library's tests: temporary folders, environment
// variables set for one test, the library's messages, and a device with its
// queue whose delivered events are recorded.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quelmar_inject.h"

namespace qmtest {

// A fresh folder removed with everything in it; mode 0700 unless told.
class TempDir {
public:
    explicit TempDir(unsigned mode = 0700);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` to `name` in the folder; returns the file's path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

// Sets (or, with nullptr, unsets) a variable and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

// An environment in which only the test's folders are searched and nothing
// overrides the source.
class CleanEnv {
public:
    CleanEnv();

    const TempDir& configDir() const { return configDir_; }

private:
    TempDir configDir_;
    TempDir home_;
    ScopedEnv path_{"QUELMAR_CONFIG_PATH", configDir_.path().c_str()};
    ScopedEnv xdg_{"XDG_CONFIG_HOME", home_.path().c_str()};
    ScopedEnv source_{"QUELMAR_SOURCE", nullptr};
    ScopedEnv pace_{"QUELMAR_REPLAY_PACE", nullptr};
    ScopedEnv record_{"QUELMAR_RECORD", nullptr};
    ScopedEnv spnav_{"SPNAV_SOCKET", nullptr};
};

// Collects the library's messages while it lives.
class Messages {
public:
    Messages();
    ~Messages();

    std::vector<std::string> all(int level) const;
    // Whether a message of `level` contains every one of `parts`.
    bool has(int level, const std::vector<std::string>& parts) const;
    std::string dump() const;

private:
    static void handler(int32_t level, const char* text, void* user);

    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::string>> messages_;
};

struct Delivered {
    int32_t type = 0;
    qm_position pose{};
    int32_t action = 0;
    int32_t button = 0;
    bool hasData = false;
};

// The six built-in actions followed by empty rows, as the plug-in hands them over.
std::vector<qm_action> builtinActions();

// A device created from a configuration, with its queue, whose handler
// records what it is given. One at a time per process (the handler finds it
// through a global).
class Device {
public:
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // create, queue create, queue_config_set; returns create's result.
    int32_t create(const char* config = "maya-config");
    int32_t bind(const std::vector<qm_action>& table, const char* map = "stager_binding_map");
    // connect and loop on a library thread.
    void start();
    // A pump thread as the plug-in runs it: wait, process, until the stop.
    void startPump();
    void joinPump();
    int32_t process() { return qm_quelmar_queue_process(&device); }

    std::vector<Delivered> events() const;
    std::vector<int32_t> types() const;
    void clearEvents();
    // Waits (at most 10 s) until `done` holds for the events delivered so far.
    bool waitFor(const std::function<bool(const std::vector<Delivered>&)>& done) const;
    bool waitForCount(size_t n) const;
    bool waitForType(int32_t type) const;

    qm_device device{};
    qm_event_queue queue{};
    qm_binding_map map{};
    // Called by the handler after it recorded each event (set before events arrive).
    std::function<void(const Delivered&)> onEvent;

private:
    static void handler(qm_device* device, int32_t type, void* data);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Delivered> events_;
    bool stopped_ = false;
    std::thread pump_;
};

std::vector<int32_t> typesOf(const std::vector<Delivered>& events);

// A process that holds a socket path but has stopped accepting: it listens,
// its backlog is full, and a blocking connect to it would wait for ever.
class StuckListener {
public:
    explicit StuckListener(const std::string& path);
    ~StuckListener();
    StuckListener(const StuckListener&) = delete;
    StuckListener& operator=(const StuckListener&) = delete;

    // Starts accepting again: takes every waiting connection (and keeps it open).
    void acceptAll();

private:
    std::string path_;
    int listener_ = -1;
    int filler_ = -1;
    std::vector<int> accepted_;
};

// Runs `call` on a thread of its own; true when it returned within `limit`.
// When it did not, `unstick` is run so the thread can end before this returns.
bool returnsWithin(std::chrono::milliseconds limit, const std::function<void()>& call,
                   const std::function<void()>& unstick);

// Polls `done` until it holds, for at most 10 s.
bool eventually(const std::function<bool()>& done);

} // namespace qmtest
