// The spacenav source against a fake daemon on a temporary socket: motion
// scaled by the report period, buttons through the binding map, garbage
// packets, and a lost daemon reported and connected again.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>

#include "quelmar_status.h"
#include "support/FakeDaemon.h"
#include "support/TestSupport.h"

namespace qmtest {
namespace {

// Plays the daemon's side of the spacenav protocol and checks what the device makes of it. The
// fixture points SPNAV_SOCKET at a temporary path, and each test decides when something listens
// there: before the device starts, only later, or without accepting. Packets written by the fake
// daemon are turned into events by the device's loop thread and collected by the pump, so tests
// wait for an event before they check the results. Connection trouble is read from the message
// log, and each successful connection shows up as a reset event.
class Spacenav : public testing::Test {
protected:
    void SetUp() override
    {
        env.configDir().write("spnav.toml", "[source]\nkind = \"spacenav\"\n"
                                            "[motion]\ntranslation_scale = 0.01\nrotation_scale = 0.001\n"
                                            "coalesce = false\n"
                                            "[maps.stager_binding_map]\n1 = \"3DMODE\"\n3 = \"COMP3D\"\n");
        ASSERT_EQ(d.create("spnav"), QM_OK) << qm_last_error();
        ASSERT_EQ(d.bind(builtinActions()), QM_OK);
    }

    size_t count(int32_t type) const
    {
        size_t n = 0;
        for (const Delivered& e : d.events())
            n += e.type == type;
        return n;
    }

    CleanEnv env;
    Messages messages;
    TempDir folder;
    // Member order matters here: the path is built from folder, and the environment variable below
    // from the path, so both must be declared in this sequence.
    std::string socketPath = folder.file("spnav.sock");
    ScopedEnv spnav{"SPNAV_SOCKET", socketPath.c_str()};
    Device d;
};

TEST_F(Spacenav, MotionAndButtonsBecomeEvents)
{
    // The daemon has to listen before the device starts, or the first try would fail and the wait
    // for a retry would begin.
    FakeDaemon daemon(socketPath);
    d.start();
    d.startPump();
    ASSERT_TRUE(daemon.accept());
    // The fields are the packet type, three translations, three rotations and the period in
    // milliseconds.
    daemon.packet({0, 100, 0, -50, 0, 0, 200, 20}); // 20 ms report
    daemon.packet({1, 0});                          // button 0 is binding 1
    daemon.packet({2, 0});
    daemon.packet({1, 1}); // button 2: unbound
    daemon.packet({1, 2});
    // Six events are expected from five packets: the reset and the gesture's undo entry are added,
    // and the unbound button gives none.
    ASSERT_TRUE(d.waitFor([](const std::vector<Delivered>& e) { return e.size() >= 6; })) << messages.dump();
    const std::vector<Delivered> events = d.events();
    EXPECT_EQ(typesOf(events), (std::vector<int32_t>{QM_EVENT_RESET, QM_EVENT_UNDO_ENTRY, QM_EVENT_MOTION,
                                                     QM_EVENT_BUTTON_PRESS, QM_EVENT_BUTTON_RELEASE,
                                                     QM_EVENT_BUTTON_PRESS}));
    const qm_position& m = events[2].pose;
    EXPECT_NEAR(m.tx, 100 * 0.01 * 0.02, 1e-12);
    EXPECT_NEAR(m.tz, -50 * 0.01 * 0.02, 1e-12);
    // 200 * 0.001 * 0.02 is 0.004 radians about z; a quaternion holds the half angle, so qz is
    // sin(0.002) and qw is cos(0.002).
    const double angle = 200 * 0.001 * 0.02;
    EXPECT_NEAR(m.qz, std::sin(angle / 2), 1e-12);
    EXPECT_NEAR(m.qw, std::cos(angle / 2), 1e-12);
    EXPECT_EQ(events[3].action, 1);
    EXPECT_EQ(events[3].button, 1);
    EXPECT_EQ(events[5].action, 3);
    const std::vector<std::string> infos = messages.all(QM_MESSAGE_INFO);
    // The whole text is compared, so a "connected again" message would not be counted.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "spacenav daemon " + socketPath + ": connected"), 1)
        << "the first connection is announced, once: " << messages.dump();
}

TEST_F(Spacenav, GarbagePacketsAreReportedWithTheirOffsetAndSkipped)
{
    FakeDaemon daemon(socketPath);
    d.start();
    d.startPump();
    ASSERT_TRUE(daemon.accept());
    daemon.packet({1, 0});
    // A packet is 32 bytes on the wire however few values are given, so this one starts at offset
    // 32 and the bad button at 64.
    daemon.packet({77, 1, 2, 3});
    daemon.packet({1, -4});
    daemon.packet({2, 0});
    // The release is sent last, so its arrival means both bad packets were already read and
    // reported.
    ASSERT_TRUE(d.waitForType(QM_EVENT_BUTTON_RELEASE)) << messages.dump();
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"spacenav daemon " + socketPath, "byte offset 32",
                                                "unknown packet type 77"}))
        << messages.dump();
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"byte offset 64", "button -4 out of range"})) << messages.dump();
}

TEST_F(Spacenav, ALostDaemonIsReportedAndConnectedAgain)
{
    FakeDaemon daemon(socketPath);
    d.start();
    d.startPump();
    ASSERT_TRUE(daemon.accept());
    daemon.packet({1, 0});
    // The full packet fills bytes 0 to 31, so this piece starts at offset 32 and the stream breaks
    // off at 32 + 10 = 42, the two offsets expected below.
    const char half[10] = {};
    daemon.bytes(half, sizeof half);
    ASSERT_TRUE(d.waitForType(QM_EVENT_BUTTON_PRESS));
    daemon.drop();
    ASSERT_TRUE(daemon.accept()) << "the library connects again";
    daemon.packet({2, 0});
    ASSERT_TRUE(d.waitForType(QM_EVENT_BUTTON_RELEASE)) << messages.dump();
    // The second reset marks the new connection; the button held when the daemon was lost gets no
    // release of its own, only the one sent afterwards.
    EXPECT_EQ(typesOf(d.events()), (std::vector<int32_t>{QM_EVENT_RESET, QM_EVENT_BUTTON_PRESS, QM_EVENT_RESET,
                                                         QM_EVENT_BUTTON_RELEASE}));
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"byte offset 32", "ended inside a packet (10 of 32 bytes)"}))
        << messages.dump();
    EXPECT_TRUE(messages.has(QM_MESSAGE_WARNING, {"connection lost at byte offset 42"})) << messages.dump();
    EXPECT_TRUE(messages.has(QM_MESSAGE_INFO, {"spacenav daemon " + socketPath + ": connected again"}))
        << messages.dump();
}

TEST_F(Spacenav, ADaemonThatStartsLaterIsFound)
{
    // Connecting and starting the loop are separate calls here, so that the warning and the status
    // can be checked before any retry runs.
    ASSERT_EQ(qm_quelmar_connect(&d.device), QM_OK) << "a missing daemon is not an error";
    EXPECT_TRUE(messages.has(QM_MESSAGE_WARNING, {"not reachable", "trying again every second"})) << messages.dump();
    ASSERT_EQ(qm_device_count(), 1);
    qm_device_status status{};
    ASSERT_EQ(qm_device_status_get(0, &status), QM_OK);
    EXPECT_EQ(std::string(status.source), "spacenav daemon " + socketPath) << "the status names the socket it tries";
    ASSERT_EQ(qm_quelmar_loop(&d.device, QM_LOOP_THREAD), QM_OK);
    d.startPump();
    FakeDaemon daemon(socketPath);
    ASSERT_TRUE(daemon.accept());
    ASSERT_TRUE(d.waitForType(QM_EVENT_RESET)) << "the device connects when the daemon answers";
    // The tries that failed must not have produced resets of their own.
    EXPECT_EQ(count(QM_EVENT_RESET), 1u);
}

TEST_F(Spacenav, ADaemonThatDoesNotAcceptIsReportedAndTriedAgainWithoutHanging)
{
    StuckListener daemon(socketPath);
    // Starts at -1 so that a connect that never finished is not mistaken for QM_OK.
    int32_t connected = -1;
    // The connect runs where loadPlugin runs it: it must come back at once, not when the daemon accepts.
    EXPECT_TRUE(returnsWithin(std::chrono::seconds(3), [&] { connected = qm_quelmar_connect(&d.device); },
                              [&] { daemon.acceptAll(); }));
    EXPECT_EQ(connected, QM_OK);
    EXPECT_TRUE(messages.has(QM_MESSAGE_WARNING, {"not reachable", "does not accept connections"})) << messages.dump();
    ASSERT_EQ(qm_quelmar_loop(&d.device, QM_LOOP_THREAD), QM_OK);
    d.startPump();
    // Once the daemon accepts again, the next try gets through and the device resets.
    daemon.acceptAll();
    EXPECT_TRUE(eventually([&] {
        // Accepting is repeated on every poll because the library's next try may come after the
        // call above; exactly one reset must result.
        daemon.acceptAll();
        return count(QM_EVENT_RESET) == 1;
    }));
    // Closing does not wait on the daemon either.
    EXPECT_TRUE(returnsWithin(std::chrono::seconds(3), [&] { qm_quelmar_close(&d.device); }, [] {}));
    // The pump is still consuming while the device closes, and is joined only after that.
    d.joinPump();
}

} // namespace
} // namespace qmtest
