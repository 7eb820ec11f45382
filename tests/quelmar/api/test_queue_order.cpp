// What the queue does with a backlog: past its limit motion merges (even behind
// a button) and other events are dropped, each said and counted; a filter mode
// changed by a button applies to the motion after that button, merged or not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace qmtest {
namespace {

constexpr int kLimit = 65536; // the queue's documented limit
constexpr qm_position kIdentity{0, 0, 0, 0, 0, 0, 1};

class QueueOrder : public testing::Test {
protected:
    void useConfig(bool coalesce)
    {
        env.configDir().write("test.toml", std::string("[motion]\nrest_time = 60\ntranslation_scale = 1\ncoalesce = ") +
                                               (coalesce ? "true" : "false") +
                                               "\n[maps.stager_binding_map]\n1 = \"3DMODE\"\n4 = \"VPTOGGLE\"\n");
        ASSERT_EQ(d.create("test"), QM_OK) << qm_last_error();
        ASSERT_EQ(d.bind(builtinActions()), QM_OK);
        d.start();
    }

    std::vector<qm_position> motions() const
    {
        std::vector<qm_position> out;
        for (const Delivered& e : d.events())
            if (e.type == QM_EVENT_MOTION)
                out.push_back(e.pose);
        return out;
    }

    qm_queue_counts counts()
    {
        qm_queue_counts c{-1, -1};
        EXPECT_EQ(qm_queue_mutex_counts(&d.queue, &c), QM_OK);
        return c;
    }

    CleanEnv env;
    Messages messages;
    Device d;
};

TEST_F(QueueOrder, PastTheLimitMotionMergesEvenBehindAButtonAndWhatIsDroppedIsSaid)
{
    useConfig(false);
    const qm_position a{1, 0, 0, 0, 0, 0, 1};
    const qm_position b{0, 2, 0, 0, 0, 0, 1};
    // reset and the gesture's undo entry and first motion, then presses up to the limit.
    ASSERT_EQ(qm_inject_pose(&kIdentity), QM_OK);
    for (int i = 3; i < kLimit; ++i)
        ASSERT_EQ(qm_inject_press(1), QM_OK) << "press " << i;
    EXPECT_FALSE(messages.has(QM_MESSAGE_WARNING, {"full"})) << "nothing dropped yet";

    EXPECT_EQ(qm_inject_press(1), QM_ERR_FULL) << "one past the limit";
    EXPECT_TRUE(messages.has(QM_MESSAGE_WARNING, {"event queue full", "65536"})) << messages.dump();
    EXPECT_EQ(qm_inject_pose(&a), QM_OK) << "motion behind a button is kept";
    EXPECT_EQ(qm_inject_press(1), QM_ERR_FULL);
    EXPECT_EQ(qm_inject_pose(&b), QM_OK) << "and the next motion merges into it";
    const qm_queue_counts c = counts();
    EXPECT_EQ(c.dropped, 2);
    EXPECT_EQ(c.merged, 1);
    EXPECT_EQ(qm_inject_pending(), kLimit - 3 + 1 + 2) << "every injected event not dropped is still to come";

    d.process();
    EXPECT_EQ(qm_inject_pending(), 0);
    const std::vector<Delivered> events = d.events();
    ASSERT_EQ(events.size(), static_cast<size_t>(kLimit + 1));
    EXPECT_EQ(events[kLimit - 1].type, QM_EVENT_BUTTON_PRESS) << "the last press kept";
    const Delivered& last = events.back();
    ASSERT_EQ(last.type, QM_EVENT_MOTION) << "after the last press, not before it";
    EXPECT_DOUBLE_EQ(last.pose.tx, 1.0);
    EXPECT_DOUBLE_EQ(last.pose.ty, 2.0);
    EXPECT_TRUE(messages.has(QM_MESSAGE_WARNING, {"2 events were dropped", "1 motion reports merged"}))
        << messages.dump();
}

TEST_F(QueueOrder, AFilterModeChangedByAButtonAppliesOnlyToTheMotionAfterIt)
{
    for (const bool coalesce : {false, true}) {
        SCOPED_TRACE(coalesce ? "coalescing" : "not coalescing");
        useConfig(coalesce);
        d.process();
        d.clearEvents();
        // As the plug-in's VPTOGGLE does: the handler switches the filter on the press.
        d.onEvent = [this](const Delivered& e) {
            if (e.type == QM_EVENT_BUTTON_PRESS)
                qm_quelmar_filter_translation_mode_set(&d.device, QM_FILTER_DOMINANT);
        };
        // Axes of 0.01 s, translation scale 1: (10, 8, 0) is (0.1, 0.08, 0); (10, 14, 0) is
        // (0.1, 0.14, 0), where y is not 1.5 times x, so x stays the dominant axis.
        const double before[6] = {10, 8, -4, 0, 0, 0};
        const double first[6] = {10, 8, 0, 0, 0, 0};
        const double second[6] = {10, 14, 0, 0, 0, 0};
        ASSERT_EQ(qm_inject_axes(before, 0.01), QM_OK);
        ASSERT_EQ(qm_inject_press(4), QM_OK);
        ASSERT_EQ(qm_inject_axes(first, 0.01), QM_OK);
        ASSERT_EQ(qm_inject_axes(second, 0.01), QM_OK);
        d.process(); // one pass: the press is handled between the motions
        const std::vector<qm_position> m = motions();
        ASSERT_EQ(m.size(), coalesce ? 2u : 3u);
        EXPECT_NEAR(m[0].tx, 0.1, 1e-12);
        EXPECT_NEAR(m[0].ty, 0.08, 1e-12) << "read before the press: every axis";
        EXPECT_NEAR(m[0].tz, -0.04, 1e-12);
        // After it only x; merged, the sum of what each report gives on its own.
        double tx = 0, ty = 0;
        for (size_t i = 1; i < m.size(); ++i) {
            tx += m[i].tx;
            ty += m[i].ty + m[i].tz;
        }
        EXPECT_NEAR(tx, 0.2, 1e-12);
        EXPECT_EQ(ty, 0.0);
        d.onEvent = nullptr;
        qm_quelmar_close(&d.device);
        d.process();
        d.clearEvents();
    }
}

} // namespace
} // namespace qmtest
