// Recording what is injected and playing it back into the inject source: the
// page of dvhost's live view records and replays its virtual controller so.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "quelmar_inject.h"

namespace {

using qmtest::CleanEnv;
using qmtest::Delivered;
using qmtest::Device;
using qmtest::Messages;

// The event lines of a session file (comments left out), without their times.
std::vector<std::string> eventsOf(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    // The time is everything up to the first space, so "0.2 press 2" becomes "press 2". A line
    // without a space is kept whole, because npos + 1 wraps to 0.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line.substr(line.find(' ') + 1));
    return out;
}

// Leaves out resets and undo entries. How many undo entries arrive depends on the pauses between
// motions, so only the types left here can be counted reliably.
std::vector<int32_t> motionAndButtonTypes(const std::vector<Delivered>& events)
{
    std::vector<int32_t> out;
    for (const Delivered& e : events)
        if (e.type == QM_EVENT_MOTION || e.type == QM_EVENT_BUTTON_PRESS || e.type == QM_EVENT_BUTTON_RELEASE)
            out.push_back(e.type);
    return out;
}

TEST(InjectSessions, WhatIsInjectedWhileRecordingIsWrittenAndPlaysBack)
{
    CleanEnv env;
    Messages messages;
    // With coalescing on, neighbouring motions could merge before the pump takes them, and the
    // counts of five and three below would not be reached.
    env.configDir().write("live.toml", "[source]\nkind = \"inject\"\n[motion]\ncoalesce = false\n"
                                       "[maps.stager_binding_map]\n2 = \"LOCK\"\n");
    const std::string session = env.configDir().file("page.qms");
    Device d;
    ASSERT_EQ(d.create("live"), QM_OK) << qm_last_error();
    d.bind(qmtest::builtinActions());
    d.start();
    d.startPump();
    // Not zero, so that these reports produce motions and would show up in the file if they were
    // recorded by mistake.
    const double outside[6] = {1, 1, 1, 0, 0, 0};
    const double axes[6] = {120, -40, 0, 10, 0, -300};
    ASSERT_EQ(qm_inject_axes(outside, 0), QM_OK); // before the recording: not in it
    ASSERT_EQ(qm_inject_record_start(session.c_str()), QM_OK);
    EXPECT_EQ(qm_inject_record_start(session.c_str()), QM_ERR_STATE) << "one recording at a time";
    ASSERT_EQ(qm_inject_axes(axes, 0.05), QM_OK);
    ASSERT_EQ(qm_inject_press(2), QM_OK);
    ASSERT_EQ(qm_inject_release(2), QM_OK);
    ASSERT_EQ(qm_inject_record_stop(), QM_OK);
    EXPECT_EQ(qm_inject_record_stop(), QM_ERR_STATE);
    ASSERT_EQ(qm_inject_axes(outside, 0), QM_OK); // after it: not in it either
    // An axes line holds the six values and then the duration, 0.05. Neither report of the outside
    // values is there, so the start and the stop bound the recording exactly.
    EXPECT_EQ(eventsOf(session),
              (std::vector<std::string>{"axes 120 -40 0 10 0 -300 0.05", "press 2", "release 2"}));

    // Three motions (before, during, after) and the press and release.
    ASSERT_TRUE(d.waitFor([](const std::vector<Delivered>& e) { return motionAndButtonTypes(e).size() == 5; }));
    // Clearing is correct only after all five live events have arrived; a late one would otherwise
    // be counted as part of the playback.
    d.clearEvents();
    ASSERT_EQ(qm_inject_play(session.c_str()), QM_OK);
    // The file has one motion, one press and one release, so three events show that all of it was
    // played.
    ASSERT_TRUE(d.waitFor([](const std::vector<Delivered>& e) { return motionAndButtonTypes(e).size() == 3; }))
        << messages.dump();
    EXPECT_EQ(motionAndButtonTypes(d.events()),
              (std::vector<int32_t>{QM_EVENT_MOTION, QM_EVENT_BUTTON_PRESS, QM_EVENT_BUTTON_RELEASE}));
    // Played to its end: stopping releases the thread, once.
    EXPECT_EQ(qm_inject_play_stop(), QM_OK);
    EXPECT_EQ(qm_inject_play_stop(), QM_ERR_STATE);
    EXPECT_EQ(qm_inject_playing(), 0);
    // The close comes before the join, because the pump runs until it has delivered the stop
    // event.
    qm_quelmar_close(&d.device);
    d.joinPump();
}

// No device is created here, so each refusal comes from the path or from the recording state and
// not from a device's state.
TEST(InjectSessions, WhatCannotBeRecordedOrPlayedIsRefusedWithTheReason)
{
    CleanEnv env;
    Messages messages;
    EXPECT_EQ(qm_inject_record_start(nullptr), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_inject_record_start("/nonexistent-folder/page.qms"), QM_ERR_SYSTEM);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"cannot record to /nonexistent-folder/page.qms"})) << messages.dump();
    EXPECT_EQ(qm_inject_record_stop(), QM_ERR_STATE) << "the failed start left no recording";
    EXPECT_EQ(qm_inject_play(nullptr), QM_ERR_ARGUMENT);
    // Playing reports a source error for a file it cannot open, where recording to the same path
    // reports a system error.
    EXPECT_EQ(qm_inject_play("/nonexistent-folder/page.qms"), QM_ERR_SOURCE);
    EXPECT_EQ(qm_inject_play(env.configDir().path().c_str()), QM_ERR_SOURCE) << "a folder";
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"it is not a session file"})) << messages.dump();
    EXPECT_EQ(qm_inject_playing(), 0);
}

} // namespace
