// The daemon's own client library against the stand-in daemon of the spacenav
// source's tests: a libspnav application connecting to it agrees the protocol
// as with spacenavd and receives the motion and the buttons the stand-in sends,
// value for value, so the stand-in speaks what the real daemon speaks.

#include <gtest/gtest.h>

#include <future>

#include "libspnav/spnav_client.h"
#include "support/FakeDaemon.h"
#include "support/TestSupport.h"

namespace qmtest {
namespace {

class LibspnavClient : public testing::Test {
protected:
    TempDir folder;
    std::string socketPath = folder.file("spnav.sock");
    ScopedEnv spnav{"SPNAV_SOCKET", socketPath.c_str()};
};

TEST_F(LibspnavClient, ReceivesWhatTheStandInSends)
{
    FakeDaemon daemon(socketPath);
    std::future<int> opened = std::async(std::launch::async, spnav_client_open);
    ASSERT_TRUE(daemon.accept());
    ASSERT_TRUE(daemon.answerProtocolRequest()) << "libspnav asks for a protocol version as it connects";
    ASSERT_EQ(opened.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    ASSERT_EQ(opened.get(), 1) << "the version the stand-in agreed";

    // As the spacenav source's tests send them: motion with its period in
    // milliseconds, a press and a release of button 0, an extreme axis.
    daemon.packet({0, 100, 0, -50, 0, 0, 200, 20});
    daemon.packet({1, 0});
    daemon.packet({2, 0});
    daemon.packet({1, 5});
    daemon.packet({0, -350, 350, 7, -7, 1, -1, 16});
    struct Expected {
        int type;
        std::vector<int> values;
    };
    const Expected expected[] = {
        {SPNAV_CLIENT_MOTION, {100, 0, -50, 0, 0, 200, 20}},
        {SPNAV_CLIENT_BUTTON, {1, 0}},
        {SPNAV_CLIENT_BUTTON, {0, 0}},
        {SPNAV_CLIENT_BUTTON, {1, 5}},
        {SPNAV_CLIENT_MOTION, {-350, 350, 7, -7, 1, -1, 16}},
    };
    for (const Expected& e : expected) {
        const spnav_client_event got = spnav_client_next(5000);
        ASSERT_EQ(got.type, e.type);
        EXPECT_EQ(std::vector<int>(got.values, got.values + e.values.size()), e.values);
    }
    EXPECT_EQ(spnav_client_next(0).type, 0) << "nothing more than was sent";
    spnav_client_close();
}

} // namespace
} // namespace qmtest
