// Creating, closing and creating again on the same records, as a plug-in
// that is loaded, unloaded and loaded again does; calls on records that are
// not (or no longer) created.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "support/TestSupport.h"

namespace qmtest {
namespace {

// The plug-in's records live in static storage.
qm_device gDevice;
qm_event_queue gQueue;
qm_binding_map gMap;
// Keeps the pump loop going. The test sets it and the handler clears it on the pump's thread,
// hence atomic.
std::atomic<int> gRunning{0};
// Counts over all rounds, so the total shows whether each new device sent its own reset.
std::atomic<int> gResets{0};

// Runs on whichever thread processes the queue. Clearing gRunning at the stop event is what ends
// the pump loop in the test below.
void handler(qm_device*, int32_t type, void*)
{
    if (type == QM_EVENT_RESET)
        ++gResets;
    if (type == QM_EVENT_STOP)
        gRunning = 0;
}

TEST(Lifecycle, CreateCloseAndCreateAgainOnTheSameRecords)
{
    CleanEnv env;
    const std::vector<qm_action> table = builtinActions();
    gResets = 0;
    for (int round = 0; round < 3; ++round) {
        // Has to be set before the pump starts: the stop event of the round before left it at 0,
        // and the loop would end at once without processing anything.
        gRunning = 1;
        ASSERT_EQ(qm_quelmar_create(&gDevice, "maya-config"), QM_OK) << "round " << round;
        ASSERT_EQ(qm_queue_mutex_create(&gQueue, 5, handler, 0), QM_OK);
        ASSERT_EQ(qm_quelmar_queue_config_set(&gDevice, &gQueue), QM_OK);
        ASSERT_EQ(qm_quelmar_binding_map_read(&gDevice, gDevice.config, "stager_binding_map", &gMap, table.data()),
                  QM_OK);
        ASSERT_EQ(qm_quelmar_binding_map_set(&gDevice, &gMap), QM_OK);
        ASSERT_EQ(qm_quelmar_connect(&gDevice), QM_OK);
        ASSERT_EQ(qm_quelmar_loop(&gDevice, QM_LOOP_THREAD), QM_OK);
        // The stop event releases both records while it is processed. The loop then looks only at
        // gRunning and does not touch them again.
        std::thread pump([] {
            while (gRunning) {
                qm_queue_mutex_wait(&gQueue);
                qm_quelmar_queue_process(&gDevice);
            }
        });
        qm_inject_press(1);
        ASSERT_EQ(qm_quelmar_close(&gDevice), QM_OK);
        // The join returns only once the stop event has been handled, so the checks that follow
        // see the released records, and the next round can create on them.
        pump.join();
        EXPECT_EQ(gDevice.impl, nullptr);
        EXPECT_EQ(gQueue.impl, nullptr);
        EXPECT_EQ(qm_inject_targets(), 0);
    }
    // One reset for each of the three rounds.
    EXPECT_EQ(gResets.load(), 3);
}

TEST(Lifecycle, AnOpenRecordIsNotCreatedOverButAClosedOneIs)
{
    CleanEnv env;
    Messages messages;
    qm_device device{};
    qm_event_queue queue{};
    ASSERT_EQ(qm_quelmar_create(&device, "maya-config"), QM_OK);
    qm_queue_mutex_create(&queue, 5, handler, 0);
    qm_quelmar_queue_config_set(&device, &queue);
    qm_quelmar_connect(&device);
    // Creating on an open record must not overwrite it, or the running device would be lost while
    // still connected.
    EXPECT_EQ(qm_quelmar_create(&device, "maya-config"), QM_ERR_STATE);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"in use"}));
    EXPECT_EQ(qm_queue_mutex_create(&queue, 5, handler, 0), QM_ERR_STATE) << "a device is attached";
    EXPECT_EQ(qm_inject_targets(), 1) << "the open device is untouched";

    // Closed, its stop event never processed: the record is taken over.
    ASSERT_EQ(qm_quelmar_close(&device), QM_OK);
    EXPECT_EQ(qm_quelmar_close(&device), QM_ERR_STATE) << "already closed";
    ASSERT_EQ(qm_quelmar_create(&device, "maya-config"), QM_OK);
    // The new device has no queue of its own yet, so nothing can arrive on the old one and the
    // wait returns at once.
    EXPECT_EQ(qm_queue_mutex_wait(&queue), 0) << "the old device's stop event went with it";
    EXPECT_EQ(qm_quelmar_destroy(&device), QM_OK);
    EXPECT_EQ(device.impl, nullptr);
}

TEST(Lifecycle, CallsOnRecordsThatAreNotCreatedAreRefused)
{
    Messages messages;
    qm_device zero{};
    qm_device garbage;
    // Leaves a pointer in the record that is not null but leads nowhere. A mere null check would
    // let it pass, so the calls have to recognise a created record without following that pointer.
    std::memset(&garbage, 0xA5, sizeof garbage);
    qm_event_queue queue{};
    qm_binding_map map{};
    const std::vector<qm_action> table = builtinActions();
    // The cast gives all three entries the same type, which the braced list needs; a bare nullptr
    // would not compile here.
    for (qm_device* d : {&zero, &garbage, static_cast<qm_device*>(nullptr)}) {
        EXPECT_EQ(qm_quelmar_close(d), QM_ERR_STATE);
        EXPECT_EQ(qm_quelmar_destroy(d), QM_ERR_STATE);
        EXPECT_EQ(qm_quelmar_connect(d), QM_ERR_STATE);
        EXPECT_EQ(qm_quelmar_loop(d, 1), QM_ERR_STATE);
        EXPECT_EQ(qm_quelmar_queue_config_set(d, &queue), QM_ERR_STATE);
        EXPECT_EQ(qm_quelmar_queue_process(d), QM_ERR_STATE);
        // The configuration is null as well, but the answer is about the state: the device is
        // checked before the other arguments.
        EXPECT_EQ(qm_quelmar_binding_map_read(d, nullptr, "m", &map, table.data()), QM_ERR_STATE);
        EXPECT_EQ(qm_quelmar_binding_map_set(d, &map), QM_ERR_STATE);
        EXPECT_EQ(qm_quelmar_mouselock(d, 1), QM_ERR_STATE);
        // The getters have no room for an error code and answer 0. For the filter this is not a
        // valid mode, but for the mouse lock it cannot be told from an unlocked device.
        EXPECT_EQ(qm_quelmar_mouselock_get(d), 0);
        EXPECT_EQ(qm_quelmar_filter_translation_mode_get(d), 0);
        EXPECT_EQ(qm_quelmar_filter_translation_mode_set(d, 1), QM_ERR_STATE);
    }
    EXPECT_EQ(qm_quelmar_create(nullptr, "maya-config"), QM_ERR_ARGUMENT);
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"qm_quelmar_connect: the device is not created"}));
}

// Walks through the required order, which is create, attach a queue, connect, loop, and tries each
// step too early or twice. A refused step changes nothing, so the right step still succeeds
// afterwards.
TEST(Lifecycle, StepsOutOfOrderAreRefused)
{
    CleanEnv env;
    Messages messages;
    Device d;
    ASSERT_EQ(qm_quelmar_create(&d.device, "maya-config"), QM_OK);
    EXPECT_EQ(qm_quelmar_connect(&d.device), QM_ERR_STATE) << "no queue yet";
    EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"has no event queue"}));
    qm_queue_mutex_create(&d.queue, 5, [](qm_device*, int32_t, void*) {}, 0);
    qm_quelmar_queue_config_set(&d.device, &d.queue);
    EXPECT_EQ(qm_quelmar_loop(&d.device, QM_LOOP_THREAD), QM_ERR_STATE) << "not connected";
    ASSERT_EQ(qm_quelmar_connect(&d.device), QM_OK);
    EXPECT_EQ(qm_quelmar_connect(&d.device), QM_ERR_STATE);
    // An unknown mode is refused without starting delivery, so the valid call after it is still
    // the first.
    EXPECT_EQ(qm_quelmar_loop(&d.device, 2), QM_ERR_ARGUMENT);
    ASSERT_EQ(qm_quelmar_loop(&d.device, QM_LOOP_THREAD), QM_OK);
    EXPECT_EQ(qm_quelmar_loop(&d.device, QM_LOOP_THREAD), QM_ERR_STATE);
    qm_event_queue other{};
    qm_queue_mutex_create(&other, 5, [](qm_device*, int32_t, void*) {}, 0);
    EXPECT_EQ(qm_quelmar_queue_config_set(&d.device, &other), QM_ERR_STATE) << "connected to its queue";
    qm_queue_mutex_destroy(&other);
}

TEST(Lifecycle, ABlockingLoopReturnsWhenTheDeviceIsClosed)
{
    CleanEnv env;
    // One event at time 0 with code 7. The configuration names the file without a folder, and it
    // is found next to the configuration.
    const std::string session = env.configDir().write("s.qms", "0 code 7\n");
    env.configDir().write("replay.toml", "[source]\nkind = \"replay\"\nfile = \"s.qms\"\n");
    Device d;
    ASSERT_EQ(d.create("replay"), QM_OK) << qm_last_error();
    ASSERT_EQ(qm_quelmar_connect(&d.device), QM_OK);
    // The reset is taken out first, so that the wait further down can be answered only by the
    // session's event.
    ASSERT_EQ(d.process(), 1) << "the reset";
    std::atomic<int32_t> result{1};
    std::thread loop([&] { result = qm_quelmar_loop(&d.device, QM_LOOP_BLOCKING); });
    // The session's event is queued by the loop running on that thread.
    ASSERT_EQ(qm_queue_mutex_wait(&d.queue), 1);
    EXPECT_EQ(qm_quelmar_loop(&d.device, QM_LOOP_THREAD), QM_ERR_STATE) << "already delivering";
    ASSERT_EQ(qm_quelmar_close(&d.device), QM_OK);
    // Close makes the blocking call return. Its result is read only after the join, when the
    // thread has surely stored it.
    loop.join();
    EXPECT_EQ(result.load(), QM_OK);
    // Code 7 was still queued at the close, so this pass delivers it and then the stop event.
    d.process();
    EXPECT_EQ(d.types(), (std::vector<int32_t>{QM_EVENT_RESET, 7, QM_EVENT_STOP}));
}

// Without a queue there is nothing to carry a stop event, so close releases the device itself and
// the record is empty at once, with no processing.
TEST(Lifecycle, ClosingADeviceWithoutAQueueReleasesIt)
{
    CleanEnv env;
    qm_device device{};
    ASSERT_EQ(qm_quelmar_create(&device, "maya-config"), QM_OK);
    ASSERT_EQ(qm_quelmar_close(&device), QM_OK);
    EXPECT_EQ(device.impl, nullptr);
}

TEST(KeyboardHook, KeepsItsState)
{
    EXPECT_EQ(qm_keyboard_win32_installed(), 0);
    EXPECT_EQ(qm_keyboard_win32_uninstall(), QM_ERR_STATE);
    EXPECT_EQ(qm_keyboard_win32_install(1), QM_OK);
    // Installing again is accepted but not counted: one uninstall is enough to remove the hook
    // after two installs.
    EXPECT_EQ(qm_keyboard_win32_install(1), QM_OK);
    EXPECT_EQ(qm_keyboard_win32_installed(), 1);
    EXPECT_EQ(qm_keyboard_win32_uninstall(), QM_OK);
    EXPECT_EQ(qm_keyboard_win32_installed(), 0);
}

TEST(PoseFunctions, RefuseNullArgumentsAndConvertAngles)
{
    // Filled with nines so that a field which init failed to write would show.
    qm_position p{9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(qm_position_init(&p), QM_OK);
    EXPECT_EQ(p.qw, 1.0);
    EXPECT_EQ(p.tx, 0.0);
    EXPECT_EQ(qm_position_init(nullptr), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_position_add(&p, nullptr), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_position_add(nullptr, &p), QM_ERR_ARGUMENT);
    // Two reports of +0.6 rad about x: 1.2 rad.
    qm_position step{0, 0, 0, std::sin(0.3), 0, 0, std::cos(0.3)};
    qm_position_add(&p, &step);
    qm_position_add(&p, &step);
    double e[3] = {9, 9, 9};
    // The function is given the address of qx and reads the quaternion from there. The angle about
    // x comes out in e[0].
    ASSERT_EQ(qm_euclidian_rotation_from_quaternion(e, &p.qx), QM_OK);
    EXPECT_NEAR(e[0], 1.2, 1e-12);
    EXPECT_NEAR(e[1], 0.0, 1e-12);
    EXPECT_NEAR(e[2], 0.0, 1e-12);
    EXPECT_EQ(qm_euclidian_rotation_from_quaternion(nullptr, &p.qx), QM_ERR_ARGUMENT);
    EXPECT_EQ(qm_euclidian_rotation_from_quaternion(e, nullptr), QM_ERR_ARGUMENT);
}

} // namespace
} // namespace qmtest
