// The replay source: timing, consumer pacing, gestures and undo entries from
// timestamps, bad lines, and recording any source into a session that
// replays the same.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quelmar_replay.h"
#include "support/TestSupport.h"

namespace qmtest {
namespace {

using Clock = std::chrono::steady_clock;

class Replay : public testing::Test {
protected:
    void useSession(const std::string& session, const std::string& pace, const std::string& extra = "")
    {
        sessionFile = env.configDir().write("s.qms", session);
        env.configDir().write("replay.toml", "[source]\nkind = \"replay\"\nfile = \"s.qms\"\npace = \"" + pace +
                                                 "\"\n" + extra +
                                                 "[maps.stager_binding_map]\n1 = \"3DMODE\"\n2 = \"LOCK\"\n");
        ASSERT_EQ(d.create("replay"), QM_OK) << qm_last_error();
        ASSERT_EQ(d.bind(builtinActions()), QM_OK);
    }

    CleanEnv env;
    Messages messages;
    std::string sessionFile;
    Device d;
};

TEST_F(Replay, RealTimePlaysEachEventAtItsTimestamp)
{
    useSession("0.0 press 1\n0.15 release 1\n0.3 code 7\n", "realtime");
    const std::vector<double> stamps = {0.0, 0.15, 0.3};
    std::vector<double> arrivals;
    ASSERT_EQ(qm_quelmar_connect(&d.device), QM_OK);
    d.process(); // the reset
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(qm_quelmar_loop(&d.device, QM_LOOP_THREAD), QM_OK);
    while (arrivals.size() < stamps.size()) {
        ASSERT_EQ(qm_queue_mutex_wait(&d.queue), 1);
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        for (int n = d.process(); n > 0; --n)
            arrivals.push_back(at);
    }
    for (size_t i = 0; i < stamps.size(); ++i) {
        EXPECT_GE(arrivals[i], stamps[i]) << "event " << i << " came early";
        // Generous: a loaded machine may be late, never a whole step late.
        EXPECT_LT(arrivals[i], stamps[i] + 0.14) << "event " << i;
    }
}

TEST_F(Replay, ConsumerPaceDoesNotWaitForTimestamps)
{
    // An hour of session, played as fast as it is processed.
    useSession("0 press 1\n1800 release 1\n3600 code 7\n", "consumer");
    d.start();
    d.startPump();
    ASSERT_TRUE(d.waitForType(7)) << messages.dump();
    EXPECT_EQ(d.types(), (std::vector<int32_t>{QM_EVENT_RESET, QM_EVENT_BUTTON_PRESS, QM_EVENT_BUTTON_RELEASE, 7}));
}

qm_replay_status replayStatus()
{
    qm_replay_status s{};
    EXPECT_EQ(qm_replay_status_get(&s), QM_OK);
    return s;
}

// The status a host waits on to play a session to its end: done only once
// every event is played and handled.
TEST_F(Replay, StatusCountsPlayedEventsAndIsDoneOnceTheLastIsHandled)
{
    EXPECT_EQ(qm_replay_status_get(nullptr), QM_ERR_ARGUMENT);
    useSession("0 press 1\n0.5 release 1\n2.5 code 7\n", "consumer");
    EXPECT_EQ(replayStatus().replays, 0) << "not open before the device connects";
    ASSERT_EQ(qm_quelmar_connect(&d.device), QM_OK);
    qm_replay_status s = replayStatus();
    EXPECT_EQ(s.replays, 1);
    EXPECT_EQ(s.unfinished, 1);
    EXPECT_EQ(s.played, 0);
    EXPECT_EQ(s.total, 3);
    EXPECT_EQ(s.total_seconds, 2.5);

    ASSERT_EQ(qm_quelmar_loop(&d.device, QM_LOOP_THREAD), QM_OK);
    bool sawCode = false;
    while (!sawCode) {
        ASSERT_EQ(qm_queue_mutex_wait(&d.queue), 1);
        d.process();
        const std::vector<int32_t> types = d.types();
        sawCode = !types.empty() && types.back() == 7;
        if (!sawCode) {
            EXPECT_EQ(replayStatus().unfinished, 1) << "events are left to play";
        }
    }
    // The replay's thread counts the last event just after queueing it: wait
    // (at most 10 s) for the count, which must come without anything more.
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
    while (replayStatus().unfinished != 0 && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s = replayStatus();
    EXPECT_EQ(s.played, 3);
    EXPECT_EQ(s.played_seconds, 2.5);
    EXPECT_EQ(s.unfinished, 0) << "everything played and handled";
    EXPECT_TRUE(messages.has(QM_MESSAGE_INFO, {"replay of", "finished"})) << messages.dump();

    ASSERT_EQ(qm_quelmar_close(&d.device), QM_OK);
    d.process();
    EXPECT_EQ(replayStatus().replays, 0) << "a closed device's replay is gone";
}

TEST_F(Replay, MotionAfterARestStartsAGestureWithAnUndoEntry)
{
    useSession(
        "# three reports, a pause longer than the rest time, two more\n"
        "0.00 pose 0.1 0 0 0 0 0 1\n"
        "0.05 pose 0.1 0 0 0 0 0 1\n"
        "0.10 axes 0 0 0 0 0 0\n" // at rest: no motion, no new gesture
        "0.20 pose 0.1 0 0 0 0 0 1\n"
        "1.00 pose 0.1 0 0 0 0 0 1\n"
        "1.10 pose 0.1 0 0 0 0 0 1\n",
        "consumer", "[motion]\nrest_time = 0.5\ncoalesce = false\n");
    d.start();
    d.startPump();
    ASSERT_TRUE(d.waitFor([](const std::vector<Delivered>& e) { return e.size() >= 8; })) << messages.dump();
    EXPECT_EQ(d.types(), (std::vector<int32_t>{QM_EVENT_RESET, QM_EVENT_UNDO_ENTRY, QM_EVENT_MOTION, QM_EVENT_MOTION,
                                               QM_EVENT_MOTION, QM_EVENT_UNDO_ENTRY, QM_EVENT_MOTION,
                                               QM_EVENT_MOTION}));
}

TEST_F(Replay, AxesCoverTheTimeBetweenTheirLines)
{
    useSession("0.00 axes 100 0 0 0 0 0\n0.02 axes 100 0 0 0 0 0\n0.06 axes 100 0 0 0 0 0\n", "consumer",
               "[motion]\ntranslation_scale = 1\nreport_period = 0.01\ncoalesce = false\n");
    d.start();
    d.startPump();
    ASSERT_TRUE(d.waitFor([](const std::vector<Delivered>& e) { return e.size() >= 5; }));
    std::vector<double> tx;
    for (const Delivered& e : d.events())
        if (e.type == QM_EVENT_MOTION)
            tx.push_back(e.pose.tx);
    ASSERT_EQ(tx.size(), 3u);
    EXPECT_NEAR(tx[0], 100 * 0.01, 1e-12) << "the first covers the report period";
    EXPECT_NEAR(tx[1], 100 * 0.02, 1e-12);
    EXPECT_NEAR(tx[2], 100 * 0.04, 1e-12);
}

TEST_F(Replay, BadLinesAreReportedWithFileAndLineAndSkipped)
{
    useSession("0 press 1\n0.1 wobble 3\n\n0.2 release 1\n0.3 pose 1 2\n0.4 code 7\n", "consumer");
    d.start();
    d.startPump();
    ASSERT_TRUE(d.waitForType(7));
    EXPECT_EQ(d.types(), (std::vector<int32_t>{QM_EVENT_RESET, QM_EVENT_BUTTON_PRESS, QM_EVENT_BUTTON_RELEASE, 7}));
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {sessionFile + ":2: unknown event \"wobble\""})) << messages.dump();
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {sessionFile + ":5: pose takes 7 values"})) << messages.dump();
}

TEST_F(Replay, AMissingSessionFileFailsTheConnection)
{
    env.configDir().write("replay.toml", "[source]\nkind = \"replay\"\nfile = \"absent.qms\"\n");
    ASSERT_EQ(d.create("replay"), QM_OK);
    EXPECT_EQ(qm_quelmar_connect(&d.device), QM_ERR_SOURCE);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"cannot open session file", "absent.qms"})) << messages.dump();
}

TEST_F(Replay, TheEnvironmentOverridesTheConfiguredSource)
{
    const std::string session = env.configDir().write("e.qms", "0 code 7\n");
    const std::string value = "replay:" + session;
    ScopedEnv source("QUELMAR_SOURCE", value.c_str());
    ScopedEnv pace("QUELMAR_REPLAY_PACE", "consumer");
    ASSERT_EQ(d.create("maya-config"), QM_OK);
    d.start();
    d.startPump();
    ASSERT_TRUE(d.waitForType(7));
    EXPECT_EQ(qm_inject_targets(), 0) << "not the configured inject source";
}

std::vector<Delivered> motionAndButtons(const std::vector<Delivered>& events)
{
    std::vector<Delivered> out;
    for (const Delivered& e : events)
        if (e.type != QM_EVENT_STOP)
            out.push_back(e);
    return out;
}

TEST(Recording, AnInjectedSessionReplaysTheSame)
{
    CleanEnv env;
    Messages messages;
    const std::string recording = env.configDir().file("rec.qms");
    env.configDir().write("rec.toml", "[source]\nrecord = \"rec.qms\"\n[motion]\ncoalesce = false\n"
                                      "[maps.stager_binding_map]\n2 = \"LOCK\"\n");
    std::vector<Delivered> original;
    {
        Device d;
        ASSERT_EQ(d.create("rec"), QM_OK) << qm_last_error();
        d.bind(builtinActions());
        d.start();
        const qm_position pose{0.5, 0, -0.25, 0, 0.6, 0, 0.8};
        const double axes[6] = {120, -40, 0, 10, 0, -300};
        qm_inject_pose(&pose);
        qm_inject_axes(axes, 0);
        qm_inject_axes(axes, 0.005);
        qm_inject_press(2);
        qm_inject_release(2);
        qm_inject_press(5); // unbound, but recorded: another map may bind it
        qm_inject_code(7);
        qm_quelmar_close(&d.device);
        d.process();
        original = motionAndButtons(d.events());
    }
    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("press 5"), std::string::npos) << text.str();

    env.configDir().write("play.toml", "[source]\nkind = \"replay\"\nfile = \"rec.qms\"\npace = \"consumer\"\n"
                                       "[motion]\ncoalesce = false\n[maps.stager_binding_map]\n2 = \"LOCK\"\n");
    Device d;
    ASSERT_EQ(d.create("play"), QM_OK);
    d.bind(builtinActions());
    d.start();
    d.startPump();
    ASSERT_TRUE(d.waitForType(7)) << messages.dump();
    const std::vector<Delivered> replayed = motionAndButtons(d.events());
    ASSERT_EQ(typesOf(replayed), typesOf(original));
    for (size_t i = 0; i < replayed.size(); ++i) {
        EXPECT_NEAR(replayed[i].pose.tx, original[i].pose.tx, 1e-9) << i;
        EXPECT_NEAR(replayed[i].pose.qz, original[i].pose.qz, 1e-9) << i;
        EXPECT_NEAR(replayed[i].pose.qw, original[i].pose.qw, 1e-9) << i;
        EXPECT_EQ(replayed[i].action, original[i].action) << i;
    }
}

TEST(Recording, AnUnwritablePathFailsTheConnection)
{
    CleanEnv env;
    Messages messages;
    ScopedEnv record("QUELMAR_RECORD", "/nonexistent-folder/rec.qms");
    Device d;
    ASSERT_EQ(d.create(), QM_OK);
    EXPECT_EQ(qm_quelmar_connect(&d.device), QM_ERR_SOURCE);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"cannot record to /nonexistent-folder/rec.qms"})) << messages.dump();
}

// A FIFO that no one reads, named as the recording, is refused at once instead of waited on.
TEST(Recording, APipeNoOneReadsFailsTheConnectionAtOnce)
{
    CleanEnv env;
    Messages messages;
    const std::string path = env.configDir().file("rec.fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ScopedEnv record("QUELMAR_RECORD", path.c_str());
    Device d;
    ASSERT_EQ(d.create(), QM_OK);
    int32_t connected = QM_OK;
    EXPECT_TRUE(returnsWithin(std::chrono::seconds(3), [&] { connected = qm_quelmar_connect(&d.device); }, [&] {
        // Lets a connect blocked on the FIFO go on: a reader comes and goes.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }));
    EXPECT_EQ(connected, QM_ERR_SOURCE);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"cannot record to", path, "a pipe that no one reads"}))
        << messages.dump();
}

struct UnplayableCase {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

class UnplayableSession : public testing::TestWithParam<UnplayableCase> {};

// Each is refused at once, with what is wrong, rather than read (a folder) or waited on (a FIFO with no writer).
TEST_P(UnplayableSession, IsRefusedWithTheReason)
{
    const UnplayableCase& c = GetParam();
    CleanEnv env;
    Messages messages;
    Device d;
    const std::string path = env.configDir().file("s.qms");
    c.make(path);
    env.configDir().write("replay.toml", "[source]\nkind = \"replay\"\nfile = \"s.qms\"\n");
    ASSERT_EQ(d.create("replay"), QM_OK) << qm_last_error();
    int32_t connected = QM_OK;
    EXPECT_TRUE(returnsWithin(std::chrono::seconds(3), [&] { connected = qm_quelmar_connect(&d.device); }, [&] {
        // Lets a connect blocked on the FIFO go on: a writer comes and goes.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }));
    EXPECT_EQ(connected, QM_ERR_SOURCE);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"cannot open session file", path, c.reason})) << messages.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnplayableSession,
    testing::Values(UnplayableCase{"folder", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }, "it is a folder"},
                    UnplayableCase{"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
                                   "not a regular file"}),
    [](const testing::TestParamInfo<UnplayableCase>& p) { return std::string(p.param.what); });

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#  define QM_TEST_UNDER_SANITIZER 1
#endif

#ifndef QM_TEST_UNDER_SANITIZER
// Plays the "big" configuration with the address space limited to 64 MB more
// than the process has; 0 when every one of its `lines` reports of 0.001 arrived.
int replayUnderLimit(size_t lines)
{
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (64u << 20);
    const rlimit r{limit, limit};
    // One heap for every thread: a thread's own heap is reserved 64 MB at a time.
    ::mallopt(M_ARENA_MAX, 1);
    if (::setrlimit(RLIMIT_AS, &r) != 0)
        return 3;
    Messages messages;
    Device d;
    if (d.create("big") != QM_OK)
        return 4;
    d.start();
    // No consumer yet: the reports wait in the queue, merged into one.
    if (!eventually([&] { return messages.has(QM_MESSAGE_INFO, {"replay of", "finished"}); }))
        return 5;
    qm_quelmar_close(&d.device);
    d.process();
    double tx = 0;
    for (const Delivered& e : d.events())
        if (e.type == QM_EVENT_MOTION)
            tx += e.pose.tx;
    return std::fabs(tx - 0.001 * static_cast<double>(lines)) < 1e-6 * static_cast<double>(lines) ? 0 : 6;
}
#endif

// A long session plays in the memory of a short one: 64 MB of motion lines
// (2.8 million reports, all due at once and merged while no one consumes) replay under an address
// space limit of 64 MB above what the process uses before the replay.
TEST(ReplayMemory, ALargeSessionIsReadAsItPlays)
{
#ifdef QM_TEST_UNDER_SANITIZER
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address space limit";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CleanEnv env;
    const std::string line = "0 pose 0.001 0 0 0 0 0 1\n";
    const size_t lines = (64u << 20) / line.size();
    {
        std::ofstream out(env.configDir().file("big.qms"));
        for (size_t i = 0; i < lines; ++i)
            out << line;
    }
    env.configDir().write("big.toml", "[source]\nkind = \"replay\"\nfile = \"big.qms\"\n[motion]\ncoalesce = true\n");
    EXPECT_EXIT(std::_Exit(replayUnderLimit(lines)), testing::ExitedWithCode(0), "");
#endif
}

} // namespace
} // namespace qmtest
