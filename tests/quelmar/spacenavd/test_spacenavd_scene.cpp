// The plug-in in dvhost with the real spacenavd: a serial controller played on
// a pseudo-terminal moves the selected transform and the dravelin node's
// outputs, a button runs its action, and a daemon that goes away is reported
// and found again when it comes back, the host running all along.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <thread>

#include "HostSession.h"
#include "SerialController.h"
#include "SpacenavdProcess.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using spnavrig::HostSession;
using spnavrig::SerialController;
using spnavrig::SpacenavdProcess;

// The daemon stamps each motion with the milliseconds since its previous one,
// which depends on how the test and the daemon were scheduled. With
// max_report_period equal to report_period, 1 ms (the daemon's resolution), a
// report always counts as 0.001 s whatever the daemon measured, so the values
// below hold on a loaded machine too. Coalescing stays on, as shipped: the
// controller's release (a zero report) right behind a motion merges into it.
constexpr const char* kConfig = R"([source]
kind = "inject"

[motion]
translation_scale = 1.0
rotation_scale = 0.08
report_period = 0.001
max_report_period = 0.001

[maps.stager_binding_map]
1 = "3DMODE"
2 = "PROBE"
)";
constexpr double kPi = 3.14159265358979323846;

std::vector<double> numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> out;
    for (double v; in >> v;)
        out.push_back(v);
    return out;
}

class SceneWithSpacenavd : public testing::Test {
protected:
    void SetUp() override
    {
        if (!turn.failure().empty())
            GTEST_FAIL() << turn.failure();
        if (const std::string why = SpacenavdProcess::whyNotFree(); !why.empty())
            GTEST_FAIL() << why;
        folder.write("maya-config.toml", kConfig);
        ASSERT_EQ(daemon.start(), "");
        // Only what the run needs, QUELMAR_SOURCE choosing the daemon over the file's source.
        host = std::make_unique<HostSession>(DVHOST_EXECUTABLE, std::vector<std::string>{
                                                                    "PATH=/usr/bin:/bin",
                                                                    "TERM=dumb",
                                                                    "HOME=" + folder.path(),
                                                                    "QUELMAR_CONFIG_PATH=" + folder.path(),
                                                                    "QUELMAR_SOURCE=spacenav",
                                                                    std::string("SPNAV_SOCKET=") + SpacenavdProcess::kSocket,
                                                                    "XDG_CONFIG_HOME=" + folder.file("xdg"),
                                                                    "XDG_RUNTIME_DIR=" + folder.path(),
                                                                    std::string("DVHOST_PLUG_IN_PATH=") + DV_PLUGIN_DIR,
                                                                });
        ASSERT_TRUE(host->alive()) << host->transcript();
        host->run("loadPlugin dravelinNode;");
        ASSERT_TRUE(SpacenavdProcess::waitForClients(1, 10s)) << "the plug-in connects to the daemon\n"
                                                              << host->transcript();
        // The camera at the origin looking down -z; the box 10 units in front of it.
        for (const char* mel : {"xform -t 0 0 0 -ro 0 0 0 persp;", "idle -settle;", "createNode transform -n box;",
                                "xform -t 0 0 -10 box;", "createNode dravelin -n out;",
                                R"(dv_BM ADD PROBE "print \"PROBE pressed\\n\";";)"})
            host->run(mel);
    }

    std::vector<double> query(const std::string& mel) { return numbers(host->result(mel)); }

    // Plays one motion and the controller's release, then waits until what
    // `mel` queries has changed; answers its new value, empty when it did not change.
    std::vector<double> push(const std::array<int, 6>& axes, const std::string& mel)
    {
        const std::vector<double> before = query(mel);
        controller.motion(axes);
        controller.motion({0, 0, 0, 0, 0, 0});
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<double> now = query(mel);
            if (!now.empty() && now != before)
                return now;
            std::this_thread::sleep_for(10ms);
        }
        return {};
    }

    // 3D mode on with the box selected.
    void holdTheBox()
    {
        host->run("dravelin_ON 1;");
        host->run("select box;");
    }

    spnavrig::SpacenavdTurn turn; // first: nothing of the daemon's before the turn is ours
    qmtest::TempDir folder;
    SerialController controller;
    SpacenavdProcess daemon{folder.path(), controller.path()};
    std::unique_ptr<HostSession> host;
};

void expectNear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4) << what << " [" << i << "]";
}

TEST_F(SceneWithSpacenavd, MotionMovesTheOutputsAndTheSelectionAndAButtonRunsItsAction)
{
    // X 100 and B 250 (the daemon's x and ry): a report of 100 x 1.0 x 0.001 =
    // 0.1 along x and 250 x 0.08 x 0.001 = 0.02 rad about y. With 3D mode off
    // the node shows the sums: translation x 30, rotation x 180/3.14, the 0..1 sums.
    expectNear(push({100, 0, 0, 0, 250, 0}, "getAttr out.TranslateX;"), {3}, "TranslateX");
    expectNear(query("getAttr out.RotateY;"), {0.02 * 180 / 3.14}, "RotateY");
    expectNear(query("getAttr out.TranslateX_0_1;"), {0.1}, "TranslateX_0_1");
    expectNear(query("getAttr out.RotateY_0_1;"), {0.02}, "RotateY_0_1");
    expectNear(query("xform -q -ws -t box;"), {0, 0, -10}, "the box, not selected, stays");

    // The box, 10 from the camera, moves 0.1 x 10 = 1 and turns 0.02 rad = 1.14592 degrees.
    holdTheBox();
    expectNear(push({100, 0, 0, 0, 250, 0}, "xform -q -ws -t box;"), {1, 0, -10}, "box translation");
    expectNear(query("xform -q -ro box;"), {0, 0.02 * 180 / kPi, 0}, "box rotation");

    // Key 2 is the daemon's button 1, binding 2: PROBE.
    controller.keys(1u << 1);
    controller.keys(0);
    EXPECT_TRUE(host->waitForOutput("PROBE pressed", 10s)) << host->transcript();
    EXPECT_EQ(host->transcript().find("rror"), std::string::npos) << host->transcript();
}

TEST_F(SceneWithSpacenavd, ALostDaemonIsReportedAndFoundAgain)
{
    holdTheBox();
    expectNear(push({100, 0, 0, 0, 0, 0}, "xform -q -ws -t box;"), {1, 0, -10}, "before the daemon stops");
    daemon.stop();
    ASSERT_TRUE(host->waitForOutput("connection lost", 10s)) << host->transcript();
    EXPECT_NE(host->transcript().find(std::string("spacenav daemon ") + SpacenavdProcess::kSocket), std::string::npos)
        << "the message names the daemon's socket\n"
        << host->transcript();
    // The host goes on without it.
    expectNear(query("xform -q -ws -t box;"), {1, 0, -10}, "while the daemon is away");
    ASSERT_TRUE(host->alive());

    ASSERT_EQ(daemon.start(), "");
    ASSERT_TRUE(host->waitForOutput("connected again", 10s)) << host->transcript();
    ASSERT_TRUE(SpacenavdProcess::waitForClients(1, 10s));
    // -50 along x: -0.05 times the box's distance from the camera, now sqrt(1 + 100).
    expectNear(push({-50, 0, 0, 0, 0, 0}, "xform -q -ws -t box;"), {1 - 0.05 * std::sqrt(101.0), 0, -10},
               "after the daemon came back");
}

} // namespace
