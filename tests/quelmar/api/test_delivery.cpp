// Delivery through the queue: order, the stop event after close, waiting,
// coalescing, undo entries between gestures, filter modes, binding maps.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "support/TestSupport.h"

namespace qmtest {
namespace {

// Injects poses, axes, buttons and codes into a device and checks which events its queue hands
// over, in what order and with what data. Most tests use the Delivery fixture, whose useConfig
// writes a configuration, creates the device, binds the action table and starts it. Starting
// queues a reset, so tests that count events first drain it with process and then clear the list.
// Events are taken either by process on the test's own thread or by a pump thread, which has to be
// joined before the final list is read. The first motion of a gesture also brings an undo entry in
// front of it.
constexpr qm_position kIdentity{0, 0, 0, 0, 0, 0, 1};

// Builds a unit quaternion from the half angle: for pi / 2 both the sine and the cosine are about
// 0.7071. The axis counts on from qx, so 0, 1 and 2 select qx, qy and qz and no other value is
// allowed.
qm_position rotation(int axis, double angle, double tx = 0)
{
    qm_position p = kIdentity;
    p.tx = tx;
    (&p.qx)[axis] = std::sin(angle / 2);
    p.qw = std::cos(angle / 2);
    return p;
}

// Compares component by component with a tolerance for rounding. A quaternion and its negative
// describe the same rotation but do not match here, so the expected pose needs the right sign too.
void expectPose(const qm_position& a, const qm_position& b, const std::string& what)
{
    EXPECT_NEAR(a.tx, b.tx, 1e-12) << what;
    EXPECT_NEAR(a.ty, b.ty, 1e-12) << what;
    EXPECT_NEAR(a.tz, b.tz, 1e-12) << what;
    EXPECT_NEAR(a.qx, b.qx, 1e-12) << what;
    EXPECT_NEAR(a.qy, b.qy, 1e-12) << what;
    EXPECT_NEAR(a.qz, b.qz, 1e-12) << what;
    EXPECT_NEAR(a.qw, b.qw, 1e-12) << what;
}

class Delivery : public testing::Test {
protected:
    // A configuration with no gesture breaks during a test, coalescing as told.
    void useConfig(bool coalesce, const std::string& extra = "")
    {
        // The extra text goes in before the maps header, so its keys still belong to the motion
        // table. Each extra line has to end with a line break, as "dead_zone = 3\n" does, or the
        // next header would run into it.
        env.configDir().write("test.toml", std::string("[motion]\nrest_time = 60\ncoalesce = ") +
                                               (coalesce ? "true" : "false") + "\n" + extra +
                                               "[maps.stager_binding_map]\n1 = \"3DMODE\"\n2 = \"LOCK\"\n");
        // ASSERT macros return from the enclosing function, which is why this helper returns void
        // and why a failure here ends useConfig and not the test that called it.
        ASSERT_EQ(d.create("test"), QM_OK) << qm_last_error();
        ASSERT_EQ(d.bind(builtinActions()), QM_OK);
        d.start();
    }

    // Members are destroyed in reverse order, so the device goes first, while the message record
    // and the environment it ran in still exist.
    CleanEnv env;
    Messages messages;
    Device d;
};

TEST_F(Delivery, EventsArriveInOrderAndStopComesLast)
{
    useConfig(false);
    d.startPump();
    ASSERT_EQ(qm_inject_pose(&kIdentity), QM_OK);
    qm_inject_press(2);
    qm_inject_release(2);
    qm_inject_code(7);
    qm_inject_undo_entry();
    qm_inject_reset();
    // Close does not discard what is waiting: the stop event goes in behind all the events queued
    // before it, and the pump still delivers them.
    ASSERT_EQ(qm_quelmar_close(&d.device), QM_OK);
    EXPECT_EQ(qm_inject_press(2), QM_ERR_STATE) << "a closed device takes nothing more";
    ASSERT_TRUE(d.waitForType(QM_EVENT_STOP));
    // Once the pump has ended nothing more is appended, so the copy taken next is complete.
    d.joinPump();
    const std::vector<Delivered> events = d.events();
    // Nine events: the reset from the start, the undo entry that the first motion brings along,
    // the six injected ones in call order, and the stop. The rest time of 60 keeps the device from
    // adding another undo entry in between.
    EXPECT_EQ(typesOf(events), (std::vector<int32_t>{QM_EVENT_RESET, QM_EVENT_UNDO_ENTRY, QM_EVENT_MOTION,
                                                     QM_EVENT_BUTTON_PRESS, QM_EVENT_BUTTON_RELEASE, 7,
                                                     QM_EVENT_UNDO_ENTRY, QM_EVENT_RESET, QM_EVENT_STOP}));
    // Index 3 is the press, after reset, undo entry and motion. Button 2 is bound to "LOCK", whose
    // id in the table is 2, so action and button happen to be equal here.
    EXPECT_EQ(events[3].action, 2);
    EXPECT_EQ(events[3].button, 2);
    for (const Delivered& e : events)
        EXPECT_EQ(e.hasData, e.type == QM_EVENT_MOTION || e.type == QM_EVENT_BUTTON_PRESS ||
                                 e.type == QM_EVENT_BUTTON_RELEASE)
            << "event " << e.type;
    // Delivering the stop event is what releases the device and its queue, so this holds only
    // after the pump has handled it.
    EXPECT_EQ(d.device.impl, nullptr);
    EXPECT_EQ(qm_queue_mutex_wait(&d.queue), 0) << "nothing can arrive on a released queue";
}

// The timed wait answers as soon as an event is queued, or when its time is up with none.
TEST_F(Delivery, TheTimedWaitEndsWhenAnEventIsQueuedOrTheTimeIsUp)
{
    useConfig(false);
    d.process(); // the reset
    EXPECT_EQ(qm_queue_mutex_wait_timeout(&d.queue, -1), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_queue_mutex_wait_timeout(&d.queue, 0), QM_WAIT_TIMEOUT) << "nothing queued: only looks";
    EXPECT_EQ(qm_queue_mutex_wait_timeout(&d.queue, 20), QM_WAIT_TIMEOUT);
    std::atomic<int32_t> answer{-100};
    // It does not matter whether the thread is already waiting when the press arrives: nobody
    // processes the queue, so the press stays there and a late wait finds it at once.
    std::thread waiter([&] { answer = qm_queue_mutex_wait_timeout(&d.queue, 60000); });
    ASSERT_EQ(qm_inject_press(1), QM_OK);
    waiter.join(); // well before the minute: the press woke it
    EXPECT_EQ(answer.load(), QM_WAIT_EVENTS);
    // Waiting only reports that something is there and takes nothing out; only processing removes
    // events.
    EXPECT_EQ(qm_queue_mutex_wait_timeout(&d.queue, 0), QM_WAIT_EVENTS) << "still queued";
}

TEST_F(Delivery, AWaitingPumpReturnsWhenTheDeviceIsClosed)
{
    useConfig(true);
    d.startPump();
    ASSERT_TRUE(d.waitForType(QM_EVENT_RESET));
    // The pump now sits in qm_queue_mutex_wait with nothing queued.
    ASSERT_EQ(qm_quelmar_close(&d.device), QM_OK);
    ASSERT_TRUE(d.waitForType(QM_EVENT_STOP));
    d.joinPump();
}

// A wait without a device could never be ended by an event, so it has to return even though a
// minute or more would otherwise be allowed. The timed form answers QM_WAIT_NOTHING here, which
// tells a caller to give up, where QM_WAIT_TIMEOUT would mean that trying again makes sense.
TEST(QueueWait, ReturnsAtOnceWhenNothingCanArrive)
{
    qm_event_queue none{};
    EXPECT_EQ(qm_queue_mutex_wait(&none), 0) << "not created";
    EXPECT_EQ(qm_queue_mutex_wait(nullptr), 0);
    EXPECT_EQ(qm_queue_mutex_wait_timeout(&none, 1000), QM_WAIT_NOTHING);
    qm_event_queue q{};
    ASSERT_EQ(qm_queue_mutex_create(&q, 5, [](qm_device*, int32_t, void*) {}, 0), QM_OK);
    EXPECT_EQ(qm_queue_mutex_wait(&q), 0) << "no device attached";
    EXPECT_EQ(qm_queue_mutex_wait_timeout(&q, 1000), QM_WAIT_NOTHING);
    EXPECT_EQ(qm_queue_mutex_destroy(&q), QM_OK);
    EXPECT_EQ(q.impl, nullptr);
}

// Each call has exactly one bad argument, so each refusal can be put down to it. The record must
// stay untouched, which the null impl at the end shows.
TEST(QueueCreate, RefusesBadArguments)
{
    Messages messages;
    qm_event_queue q{};
    auto handler = [](qm_device*, int32_t, void*) {};
    EXPECT_EQ(qm_queue_mutex_create(&q, 5, nullptr, 0), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_queue_mutex_create(&q, -1, handler, 0), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_queue_mutex_create(&q, 5, handler, 3), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_queue_mutex_create(nullptr, 5, handler, 0), QM_ERR_ARGUMENT);
    EXPECT_EQ(q.impl, nullptr);
}

struct CoalesceCase {
    // Used as the test's name suffix by the generator below, so it must be unique and made of
    // letters and digits.
    const char* what;
    bool coalesce;
    std::vector<int32_t> expected; // after the reset
};

class Coalescing : public Delivery, public testing::WithParamInterface<CoalesceCase> {};

TEST_P(Coalescing, MergesOnlyAdjacentMotionWhenOn)
{
    const CoalesceCase& c = GetParam();
    useConfig(c.coalesce);
    // Quarter turns about different axes give different results in a different order, so a merge
    // that combined b before a would fail the comparison. The translations 1 and 2 show whether
    // both reports were counted.
    const qm_position a = rotation(0, std::numbers::pi / 2, 1.0);
    const qm_position b = rotation(1, std::numbers::pi / 2, 2.0);
    const qm_position e = rotation(2, 0.25);
    // a, b, a button, e: without a consumer they all wait in the queue.
    qm_inject_pose(&a);
    qm_inject_pose(&b);
    qm_inject_press(1);
    qm_inject_pose(&e);
    // With coalescing on, a and b share one event but still count as two: 2 for the merged motion,
    // 1 for the button and 1 for e.
    EXPECT_EQ(qm_inject_pending(), 4) << "merged reports still count one each";
    EXPECT_GT(d.process(), 0);
    EXPECT_EQ(qm_inject_pending(), 0);
    std::vector<Delivered> events = d.events();
    ASSERT_EQ(events.front().type, QM_EVENT_RESET);
    events.erase(events.begin());
    // This has to stop the test on a mismatch, because the indexing below relies on exactly two
    // motions with coalescing and three without.
    ASSERT_EQ(typesOf(events), c.expected);
    std::vector<qm_position> motions;
    for (const Delivered& ev : events)
        if (ev.type == QM_EVENT_MOTION)
            motions.push_back(ev.pose);
    if (c.coalesce) {
        // The expected pose is summed by the library's own function, starting from the identity.
        // The check of tx against 1 + 2 = 3 does not depend on that function.
        qm_position ab;
        qm_position_init(&ab);
        qm_position_add(&ab, &a);
        qm_position_add(&ab, &b);
        expectPose(motions[0], ab, "a then b");
        EXPECT_NEAR(motions[0].tx, 3.0, 1e-15);
        expectPose(motions[1], e, "after the button");
    } else {
        expectPose(motions[0], a, "a");
        expectPose(motions[1], b, "b");
        expectPose(motions[2], e, "e");
    }
    // What the consumer has taken is never merged into.
    d.clearEvents();
    // The last motion before this pass was e. If the new report were merged into it, the pose
    // would not equal a. No undo entry precedes it either, since the gesture has not ended, so
    // exactly one event is expected.
    qm_inject_pose(&a);
    d.process();
    ASSERT_EQ(d.events().size(), 1u);
    expectPose(d.events()[0].pose, a, "after the pass");
}

// Both cases inject the same four reports. The undo entry appears once in each, and the button
// keeps e apart from a and b even when merging is on.
INSTANTIATE_TEST_SUITE_P(
    Modes, Coalescing,
    testing::Values(CoalesceCase{"on", true,
                                 {QM_EVENT_UNDO_ENTRY, QM_EVENT_MOTION, QM_EVENT_BUTTON_PRESS, QM_EVENT_MOTION}},
                    CoalesceCase{"off", false,
                                 {QM_EVENT_UNDO_ENTRY, QM_EVENT_MOTION, QM_EVENT_MOTION, QM_EVENT_BUTTON_PRESS,
                                  QM_EVENT_MOTION}}),
    [](const testing::TestParamInfo<CoalesceCase>& p) { return std::string(p.param.what); });

TEST_F(Delivery, ProcessDeliversOnlyWhatWasQueuedWhenItStarted)
{
    useConfig(false);
    d.process(); // the reset
    d.clearEvents();
    // The return value is the number of events delivered in this pass: 0 on an empty queue and 2
    // after the two presses.
    EXPECT_EQ(d.process(), 0);
    qm_inject_press(1);
    qm_inject_press(2);
    EXPECT_EQ(d.process(), 2);
}

TEST_F(Delivery, FilterModeTwoPassesOnlyTheDominantTranslationOfAxes)
{
    // With both scales at 1, a pose is simply axis value times duration, which keeps the expected
    // numbers easy to derive.
    useConfig(false, "translation_scale = 1\nrotation_scale = 1\n");
    d.process();
    EXPECT_EQ(qm_quelmar_filter_translation_mode_get(&d.device), QM_FILTER_ALL_AXES) << "the default";
    EXPECT_EQ(qm_quelmar_filter_translation_mode_set(&d.device, 3), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_quelmar_filter_translation_mode_set(&d.device, 0), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_quelmar_filter_translation_mode_get(&d.device), QM_FILTER_ALL_AXES) << "unchanged";

    // Over 0.01 these give 10 * 0.01 = 0.1, 0.08 and -0.04. The dominant mode keeps only the axis
    // with the largest magnitude, here x with 10, and sets the other two to zero.
    const double axes[6] = {10, 8, -4, 0, 0, 0};
    struct {
        int mode;
        double tx, ty, tz;
    } cases[] = {{QM_FILTER_ALL_AXES, 0.1, 0.08, -0.04}, {QM_FILTER_DOMINANT, 0.1, 0, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(qm_quelmar_filter_translation_mode_set(&d.device, c.mode), QM_OK);
        EXPECT_EQ(qm_quelmar_filter_translation_mode_get(&d.device), c.mode);
        d.clearEvents();
        qm_inject_axes(axes, 0.01);
        qm_inject_pose(&kIdentity); // an exact pose is never filtered
        d.process();
        const std::vector<Delivered> events = d.events();
        ASSERT_GE(events.size(), 2u);
        // The motion is found from the end because the first round has an undo entry in front:
        // undo, motion, exact pose, so index 1 of three. The second round continues the same
        // gesture and has only two events, so index 0.
        const Delivered& m = events[events.size() - 2];
        EXPECT_NEAR(m.pose.tx, c.tx, 1e-12) << "mode " << c.mode;
        EXPECT_NEAR(m.pose.ty, c.ty, 1e-12) << "mode " << c.mode;
        EXPECT_NEAR(m.pose.tz, c.tz, 1e-12) << "mode " << c.mode;
        expectPose(events.back().pose, kIdentity, "exact pose");
    }
}

TEST_F(Delivery, AxesAtRestReportNoMotion)
{
    useConfig(false, "dead_zone = 3\n");
    d.process();
    d.clearEvents();
    // The dead zone includes its limit: 3 and -3 count as rest just as -2 and 1 do. Such a report
    // is accepted with QM_OK, yet nothing is queued and nothing becomes pending.
    const double still[6] = {3, -2, 0, 1, 0, -3};
    EXPECT_EQ(qm_inject_axes(still, 0), QM_OK);
    EXPECT_EQ(d.process(), 0);
    EXPECT_EQ(qm_inject_pending(), 0);
    // One value that is not a number is enough to refuse the whole report. A negative duration is
    // refused as well, while the zero used above is allowed.
    const double bad[6] = {0, 0, NAN, 0, 0, 0};
    EXPECT_EQ(qm_inject_axes(bad, 0), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_inject_axes(still, -1), QM_ERR_ARGUMENT);
}

TEST_F(Delivery, MouseLockIsKept)
{
    useConfig(true);
    EXPECT_EQ(qm_quelmar_mouselock_get(&d.device), 0);
    EXPECT_EQ(qm_quelmar_mouselock(&d.device, 1), QM_OK);
    EXPECT_EQ(qm_quelmar_mouselock_get(&d.device), 1);
    // A refused value leaves the lock as it was, so the next read still gives 1.
    EXPECT_EQ(qm_quelmar_mouselock(&d.device, 2), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_quelmar_mouselock_get(&d.device), 1);
    EXPECT_EQ(qm_quelmar_mouselock(&d.device, 0), QM_OK);
    EXPECT_EQ(qm_quelmar_mouselock_get(&d.device), 0);
}

TEST_F(Delivery, ADisconnectedControllerComesBackWithAReset)
{
    useConfig(true);
    d.process();
    d.clearEvents();
    ASSERT_EQ(qm_inject_disconnect(), QM_OK);
    EXPECT_TRUE(messages.has(QM_MESSAGE_WARNING, {"inject: the controller was disconnected"})) << messages.dump();
    // The disconnect itself queues nothing. The next injection brings the controller back, and the
    // reset is queued ahead of that press, so a consumer can drop old state before it sees new
    // input.
    EXPECT_EQ(d.process(), 0);
    qm_inject_press(1);
    d.process();
    EXPECT_EQ(d.types(), (std::vector<int32_t>{QM_EVENT_RESET, QM_EVENT_BUTTON_PRESS}));
}

TEST_F(Delivery, InjectionChecksItsValues)
{
    useConfig(true);
    // These types are reserved for the calls and steps that produce them. Other codes, such as the
    // 7 used earlier, go through.
    for (const int32_t code : {QM_EVENT_STOP, QM_EVENT_MOTION, QM_EVENT_BUTTON_PRESS, QM_EVENT_BUTTON_RELEASE})
        EXPECT_EQ(qm_inject_code(code), QM_ERR_ARGUMENT) << code;
    // Button numbers start at 1, so zero and negative numbers are refused for press and release
    // alike.
    EXPECT_EQ(qm_inject_press(0), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_inject_release(-3), QM_ERR_ARGUMENT);
    // A quaternion of all zeros has length 0 and describes no rotation.
    const qm_position notUnit{0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(qm_inject_pose(&notUnit), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_inject_pose(nullptr), QM_ERR_ARGUMENT);
    // No controller sends 2e158 (its rotation angle would overflow to NaN in every sum); the
    // largest it may send still goes through.
    const double huge[6] = {0, 0, 0, 0, 2e158, 0};
    EXPECT_EQ(qm_inject_axes(huge, 0), QM_ERR_ARGUMENT);
    // The message names the axis by its place in the array, index 4 being ry, and gives the
    // refused value.
    EXPECT_NE(std::string(qm_last_error()).find("axis ry 2e+158 is beyond what a controller sends"), std::string::npos)
        << qm_last_error();
    const double largest[6] = {1e6, -1e6, 0, 0, 0, 1e6};
    EXPECT_EQ(qm_inject_axes(largest, 0), QM_OK);
    // None of the refusals above has cost the device its connection.
    EXPECT_EQ(qm_inject_targets(), 1);
}

// Uses no fixture, because Delivery is there to set up a device and this test needs none to exist.
TEST(Inject, WithoutADeviceNothingTakesTheEvents)
{
    Messages messages;
    EXPECT_EQ(qm_inject_targets(), 0);
    EXPECT_EQ(qm_inject_press(1), QM_ERR_STATE);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"no connected device takes injected events"}));
    EXPECT_EQ(qm_inject_pending(), 0);
}

TEST_F(Delivery, UnboundButtonsReportNothing)
{
    useConfig(true);
    d.process();
    d.clearEvents();
    // The map binds only buttons 1 and 2. Button 3 is dropped at injection, before it reaches the
    // queue, so even the pending count stays 0.
    qm_inject_press(3);
    qm_inject_release(3);
    EXPECT_EQ(qm_inject_pending(), 0);
    EXPECT_EQ(d.process(), 0);
}

class BindingMaps : public Delivery {};

TEST_F(BindingMaps, AReadAndSetAfterAddingUserRowsReportTheNewIds)
{
    // "spin" is not in the table yet, so binding succeeds with a warning and leaves button 7
    // without an action.
    env.configDir().write("test.toml", "[maps.stager_binding_map]\n1 = \"3DMODE\"\n7 = \"spin\"\n");
    ASSERT_EQ(d.create("test"), QM_OK);
    std::vector<qm_action> table = builtinActions();
    ASSERT_EQ(d.bind(table), QM_OK);
    EXPECT_TRUE(messages.has(QM_MESSAGE_WARNING, {"\"stager_binding_map\"", "button 7", "\"spin\""}))
        << messages.dump();
    d.start();
    d.process();
    d.clearEvents();
    qm_inject_press(7);
    EXPECT_EQ(d.process(), 0) << "not in the table yet";

    // The table is a local copy, so its row can be replaced. Names are matched to ids when a map
    // is read, so the file has to be read again before "spin" gives id 7.
    table[6] = {"spin", 7, 1};
    ASSERT_EQ(qm_quelmar_binding_map_read(&d.device, d.device.config, "stager_binding_map", &d.map, table.data()),
              QM_OK);
    qm_inject_press(7);
    EXPECT_EQ(d.process(), 0) << "a read map is used only once it is set";
    ASSERT_EQ(qm_quelmar_binding_map_set(&d.device, &d.map), QM_OK);
    qm_inject_press(7);
    qm_inject_press(1);
    d.process();
    const std::vector<Delivered> events = d.events();
    // The two earlier presses of button 7 were dropped when they were injected and do not turn up
    // later, so only the last two presses remain.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].action, 7);
    EXPECT_EQ(events[0].button, 7);
    EXPECT_EQ(events[1].action, 1);
}

TEST_F(BindingMaps, BadReadsAndSetsChangeNothing)
{
    useConfig(true);
    const std::vector<qm_action> table = builtinActions();
    qm_binding_map other{};
    EXPECT_EQ(qm_quelmar_binding_map_read(&d.device, d.device.config, "no_such_map", &other, table.data()),
              QM_ERR_CONFIG);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"has no binding map \"no_such_map\""}));
    EXPECT_EQ(other.impl, nullptr);
    // A non-null pointer that is not this device's configuration, to show that the read accepts
    // only its own.
    qm_config* foreign = reinterpret_cast<qm_config*>(&other);
    EXPECT_EQ(qm_quelmar_binding_map_read(&d.device, foreign, "stager_binding_map", &other, table.data()),
              QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_quelmar_binding_map_read(&d.device, d.device.config, "stager_binding_map", &other, nullptr),
              QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_quelmar_binding_map_set(&d.device, &other), QM_ERR_ARGUMENT) << "never read";
    d.process();
    d.clearEvents();
    qm_inject_press(1);
    d.process();
    ASSERT_EQ(d.events().size(), 1u);
    EXPECT_EQ(d.events()[0].action, 1) << "the installed map is still in force";
}

TEST_F(BindingMaps, SwappingTheMapWhileButtonsArriveIsSafe)
{
    env.configDir().write("test.toml", "[maps.a]\n1 = \"3DMODE\"\n[maps.b]\n1 = \"LOCK\"\n");
    ASSERT_EQ(d.create("test"), QM_OK);
    ASSERT_EQ(d.bind(builtinActions(), "a"), QM_OK);
    d.start();
    d.startPump();
    std::atomic<bool> done{false};
    std::thread presser([&] {
        while (!done.load()) {
            qm_inject_press(1);
            qm_inject_release(1);
        }
    });
    qm_binding_map a{}, b{};
    const std::vector<qm_action> table = builtinActions();
    for (int i = 0; i < 200; ++i) {
        // The two records take turns, starting with b. Each read therefore fills the record that
        // is not installed at that moment, while the presser keeps using the other one.
        qm_binding_map& m = i % 2 ? a : b;
        qm_quelmar_binding_map_read(&d.device, d.device.config, i % 2 ? "a" : "b", &m, table.data());
        qm_quelmar_binding_map_set(&d.device, &m);
    }
    done = true;
    // The presser has to end before the close, so that no more presses are injected while the
    // device shuts down.
    presser.join();
    qm_quelmar_close(&d.device);
    ASSERT_TRUE(d.waitForType(QM_EVENT_STOP));
    d.joinPump();
    for (const Delivered& e : d.events()) {
        if (e.type == QM_EVENT_BUTTON_PRESS) {
            // Map a gives button 1 the id 1 and map b gives it 2. A press that met a half-replaced
            // map could report something else.
            EXPECT_TRUE(e.action == 1 || e.action == 2) << e.action;
        }
    }
}

TEST(QueueProcess, IsRefusedFromInsideTheHandler)
{
    CleanEnv env;
    static qm_device device{};
    // A handler without captures can reach only static variables. The start value 1 is a count
    // that processing could return, so it cannot be mistaken for the refusal.
    static std::atomic<int32_t> inner{1};
    qm_event_queue queue{};
    ASSERT_EQ(qm_quelmar_create(&device, "maya-config"), QM_OK);
    qm_queue_mutex_create(&queue, 5, [](qm_device* dev, int32_t, void*) { inner = qm_quelmar_queue_process(dev); }, 0);
    qm_quelmar_queue_config_set(&device, &queue);
    qm_quelmar_connect(&device);
    // Connecting queued the reset, and that one event is what runs the handler. The nested call is
    // refused, while the outer pass still completes and counts 1.
    EXPECT_EQ(qm_quelmar_queue_process(&device), 1);
    EXPECT_EQ(inner.load(), QM_ERR_STATE);
    qm_quelmar_destroy(&device);
}

} // namespace
} // namespace qmtest
