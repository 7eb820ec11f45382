// The device library's spacenav source against the real spacenavd, which
// drives a serial controller played on a pseudo-terminal: what the controller
// sends reaches the handler, as the daemon relays it to any of its clients.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "SerialController.h"
#include "SpacenavdProcess.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using spnavrig::SerialController;
using spnavrig::SpacenavdProcess;

// A second client of the daemon, reading its packets as they come: what the
// daemon sent, to compare the library's events with.
class DaemonClient {
public:
    DaemonClient()
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, SpacenavdProcess::kSocket, sizeof a.sun_path - 1);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~DaemonClient() { ::close(fd_); }
    bool connected() const { return connected_; }

    // The next packet (at most 5 s away).
    std::optional<std::array<int32_t, 8>> next()
    {
        std::array<int32_t, 8> p{};
        size_t got = 0;
        while (got < sizeof p) {
            pollfd w{fd_, POLLIN, 0};
            if (::poll(&w, 1, 5000) != 1)
                return std::nullopt;
            const ssize_t n = ::read(fd_, reinterpret_cast<char*>(p.data()) + got, sizeof p - got);
            if (n <= 0)
                return std::nullopt;
            got += static_cast<size_t>(n);
        }
        return p;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

constexpr double kTranslationScale = 0.01;
constexpr double kRotationScale = 0.001;
constexpr double kReportPeriod = 0.02;

class Spacenavd : public testing::Test {
protected:
    void SetUp() override
    {
        if (!turn.failure().empty())
            GTEST_FAIL() << turn.failure();
        if (const std::string why = SpacenavdProcess::whyNotFree(); !why.empty())
            GTEST_FAIL() << why;
        // A report that says it covers more than max_report_period counts as
        // report_period: the packets below are played more than that apart,
        // so each covers exactly 0.02 s whatever the daemon measured.
        env.configDir().write("real.toml", "[source]\nkind = \"spacenav\"\n"
                                           "[motion]\ntranslation_scale = 0.01\nrotation_scale = 0.001\n"
                                           "report_period = 0.02\nmax_report_period = 0.05\n"
                                           "rest_time = 60\ncoalesce = false\n"
                                           "[maps.stager_binding_map]\n1 = \"3DMODE\"\n9 = \"COMP3D\"\n");
        ASSERT_EQ(d.create("real"), QM_OK) << qm_last_error();
        ASSERT_EQ(d.bind(qmtest::builtinActions()), QM_OK);
    }

    void startDaemon()
    {
        const std::string why = daemon.start();
        ASSERT_EQ(why, "");
    }

    // Starts the device and waits until the daemon holds its connection and the reset is through.
    void connectDevice(int clientsBefore)
    {
        d.start();
        d.startPump();
        ASSERT_TRUE(SpacenavdProcess::waitForClients(clientsBefore + 1, 10s)) << daemon.log();
        ASSERT_TRUE(d.waitForType(QM_EVENT_RESET)) << messages.dump();
    }

    std::vector<qmtest::Delivered> ofType(int32_t type) const
    {
        std::vector<qmtest::Delivered> out;
        for (const qmtest::Delivered& e : d.events())
            if (e.type == type)
                out.push_back(e);
        return out;
    }

    spnavrig::SpacenavdTurn turn; // first: nothing of the daemon's before the turn is ours
    qmtest::CleanEnv env;
    qmtest::Messages messages;
    qmtest::TempDir folder;
    qmtest::ScopedEnv socket{"SPNAV_SOCKET", SpacenavdProcess::kSocket};
    SerialController controller;
    SpacenavdProcess daemon{folder.path(), controller.path()};
    qmtest::Device d;
};

TEST_F(Spacenavd, RefusesWhileADaemonRuns)
{
    startDaemon();
    const std::string why = SpacenavdProcess::whyNotFree();
    EXPECT_NE(why.find("already"), std::string::npos) << why;
    SpacenavdProcess second(folder.path(), controller.path());
    EXPECT_EQ(second.start(), why) << "a second daemon is not started beside the first";
    EXPECT_FALSE(second.running());
}

TEST_F(Spacenavd, MotionAndKeysFromTheSerialLineReachTheHandler)
{
    startDaemon();
    EXPECT_TRUE(controller.waitForVersionQueries(1, 1s)) << "the daemon asked the controller what it is";
    DaemonClient observer;
    ASSERT_TRUE(observer.connected());
    ASSERT_TRUE(SpacenavdProcess::waitForClients(1, 5s));
    connectDevice(1);

    // The controller's axes X Y Z A B C as the daemon reports them: its Z and C
    // come the other way round.
    struct Case {
        std::array<int, 6> line;
        std::array<int32_t, 6> daemon;
    };
    const Case cases[] = {
        {{100, -200, 300, 0, 0, 0}, {100, -200, -300, 0, 0, 0}},
        {{0, 0, 0, 400, 0, 0}, {0, 0, 0, 400, 0, 0}},
        {{0, 0, 0, 0, 250, 0}, {0, 0, 0, 0, 250, 0}},
        {{0, 0, 0, 0, 0, -500}, {0, 0, 0, 0, 0, 500}},
        {{32767, 0, 0, 0, 0, 0}, {32767, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::this_thread::sleep_for(100ms); // more than max_report_period since the last report
        controller.motion(c.line);
        const auto packet = observer.next();
        ASSERT_TRUE(packet) << daemon.log();
        EXPECT_EQ((*packet)[0], 0) << "a motion packet";
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ((*packet)[i + 1], c.daemon[i]) << "axis " << i << " of " << SerialController::motionPacket(c.line);
    }
    ASSERT_TRUE(d.waitFor([](const std::vector<qmtest::Delivered>& e) {
        return std::count_if(e.begin(), e.end(), [](const qmtest::Delivered& x) { return x.type == QM_EVENT_MOTION; }) >= 5;
    })) << messages.dump();
    const std::vector<qmtest::Delivered> motions = ofType(QM_EVENT_MOTION);
    ASSERT_EQ(motions.size(), 5u);
    const double t = kTranslationScale * kReportPeriod;
    const double r = kRotationScale * kReportPeriod;
    EXPECT_NEAR(motions[0].pose.tx, 100 * t, 1e-12);
    EXPECT_NEAR(motions[0].pose.ty, -200 * t, 1e-12);
    EXPECT_NEAR(motions[0].pose.tz, -300 * t, 1e-12);
    EXPECT_NEAR(motions[0].pose.qw, 1, 1e-12);
    // One axis of rotation a report: a turn of value x scale x period about it.
    EXPECT_NEAR(motions[1].pose.qx, std::sin(400 * r / 2), 1e-12);
    EXPECT_NEAR(motions[2].pose.qy, std::sin(250 * r / 2), 1e-12);
    EXPECT_NEAR(motions[3].pose.qz, std::sin(500 * r / 2), 1e-12);
    EXPECT_NEAR(motions[3].pose.qw, std::cos(500 * r / 2), 1e-12);
    EXPECT_NEAR(motions[4].pose.tx, 32767 * t, 1e-9);

    // Key 1, then key 9 (the star key, the daemon's button 8): bindings 1 and 9.
    controller.keys(1u << 0);
    controller.keys(0);
    controller.keys(1u << 8);
    controller.keys(0);
    const std::array<std::array<int32_t, 2>, 4> expected = {{{1, 0}, {2, 0}, {1, 8}, {2, 8}}};
    for (const auto& e : expected) {
        const auto packet = observer.next();
        ASSERT_TRUE(packet) << daemon.log();
        EXPECT_EQ((*packet)[0], e[0]);
        EXPECT_EQ((*packet)[1], e[1]);
    }
    ASSERT_TRUE(d.waitFor([](const std::vector<qmtest::Delivered>& e) {
        return std::count_if(e.begin(), e.end(),
                             [](const qmtest::Delivered& x) { return x.type == QM_EVENT_BUTTON_RELEASE; }) >= 2;
    })) << messages.dump();
    const auto presses = ofType(QM_EVENT_BUTTON_PRESS);
    const auto releases = ofType(QM_EVENT_BUTTON_RELEASE);
    ASSERT_EQ(presses.size(), 2u);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(presses[0].button, 1);
    EXPECT_EQ(presses[0].action, 1) << "3DMODE";
    EXPECT_EQ(presses[1].button, 9);
    EXPECT_EQ(presses[1].action, 3) << "COMP3D";
    EXPECT_EQ(releases[1].button, 9);
    EXPECT_TRUE(messages.all(QM_MESSAGE_ERROR).empty()) << messages.dump();
}

// Garbage, a packet cut short and a packet run into the next: whatever the
// daemon makes of them, the library gets whole packets, reports nothing
// wrong with them, and the next good packet comes through.
TEST_F(Spacenavd, BadInputOnTheSerialLineLeavesTheSourceWorking)
{
    startDaemon();
    DaemonClient observer;
    ASSERT_TRUE(observer.connected());
    ASSERT_TRUE(SpacenavdProcess::waitForClients(1, 5s));
    connectDevice(1);
    const std::string whole = SerialController::motionPacket({10, 0, 0, 0, 0, 0});
    controller.raw("xyz\r");
    controller.raw("\x01\x02\xff\r");
    controller.raw(whole.substr(0, 9) + "\r");
    controller.raw(whole.substr(0, 9) + whole);
    controller.raw("k0\r");
    std::this_thread::sleep_for(100ms);
    controller.motion({0, 77, 0, 0, 0, 0});

    // Everything the daemon sent, up to the good packet, reached the handler as it was.
    std::vector<std::array<int32_t, 8>> sent;
    for (;;) {
        const auto packet = observer.next();
        ASSERT_TRUE(packet) << "the good packet after the bad ones came through\n" << daemon.log();
        sent.push_back(*packet);
        if ((*packet)[0] == 0 && (*packet)[2] == 77)
            break;
    }
    ASSERT_TRUE(d.waitFor([&](const std::vector<qmtest::Delivered>& e) {
        return std::count_if(e.begin(), e.end(), [](const qmtest::Delivered& x) {
                   return x.type == QM_EVENT_MOTION || x.type == QM_EVENT_BUTTON_PRESS ||
                          x.type == QM_EVENT_BUTTON_RELEASE;
               }) >= static_cast<long>(sent.size());
    })) << messages.dump();
    const auto motions = ofType(QM_EVENT_MOTION);
    ASSERT_FALSE(motions.empty());
    EXPECT_NEAR(motions.back().pose.ty, 77 * kTranslationScale * kReportPeriod, 1e-12);
    EXPECT_TRUE(messages.all(QM_MESSAGE_ERROR).empty()) << messages.dump();
}

// A controller that never answers the daemon's query: the daemon runs
// without a device, the library connects and waits without holding anyone.
TEST_F(Spacenavd, AControllerThatNeverAnswersLeavesTheDeviceQuiet)
{
    SerialController silent(false);
    SpacenavdProcess quiet(folder.path(), silent.path());
    ASSERT_EQ(quiet.start(), "");
    EXPECT_TRUE(silent.waitForVersionQueries(1, 1s));
    connectDevice(0);
    silent.motion({100, 0, 0, 0, 0, 0});
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(qm_quelmar_close(&d.device), QM_OK);
    d.joinPump();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s) << "closing does not wait on the daemon";
    EXPECT_TRUE(messages.all(QM_MESSAGE_ERROR).empty()) << messages.dump();
}

} // namespace
