// Button actions on the pump thread: the modes they switch at once and the MEL
// they queue for the main thread, text for text.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <quelmar.h>

#include "PluginStateFixture.h"
#include "device/DeviceEventHandler.h"
#include "plugin/ActionTable.h"

namespace {

using Texts = std::vector<std::string>;

// The tests here run on one thread: press and release call the handler directly, and whatever MEL
// it queues is moved into m_ran, where queued() hands it out and empties the list. A mode is
// checked in pluginState, a text in queued(), so each test sees both what switched at once and
// what was left to the main thread.
class ButtonActionTest : public PluginStateTest {
protected:
    void SetUp() override
    {
        PluginStateTest::SetUp();
        // m_ran is static and outlives each test object. Texts a test did not read, such as those
        // of ThreeDModeToggledFromOnTurnsItOff, would otherwise turn up in the next test's
        // queued().
        m_ran.clear();
        // A real device record, so the mouse lock and the filter mode have somewhere to live.
        ASSERT_EQ(qm_quelmar_create(&pluginState.device, "maya-config"), QM_OK) << qm_last_error();
    }
    void TearDown() override
    {
        // The record goes before the base class tidies the shared state, the reverse of SetUp.
        // GoogleTest calls TearDown even when the ASSERT in SetUp failed.
        qm_quelmar_destroy(&pluginState.device);
        PluginStateTest::TearDown();
    }

    static void press(int action) { handle(QM_EVENT_BUTTON_PRESS, action); }
    static void release(int action) { handle(QM_EVENT_BUTTON_RELEASE, action); }
    // What the events so far queued, oldest first.
    Texts queued() { return std::exchange(m_ran, {}); }

private:
    // The handler holds the next event until the main thread has run a
    // button's MEL; here the test is the main thread, taking the texts as it would.
    static void handle(int32_t type, int action)
    {
        // The event lives on this stack frame, which is enough because the handler is called
        // directly and not through a device queue.
        qm_button_event event{action, 1};
        handleDeviceEvent(&pluginState.device, type, &event);
        Texts texts = pluginState.melQueue.takeAll();
        // Reports back exactly as many texts as were taken. Without it the next event would wait
        // for a main thread that is this very thread.
        pluginState.melQueue.finished(texts.size());
        m_ran.insert(m_ran.end(), texts.begin(), texts.end());
    }
    // Static because press, release and handle are; the suites derived from this class share it
    // too.
    static inline Texts m_ran;

protected:
    // Reads the lock from the device record, so it is of use only between the create in SetUp and
    // the destroy in TearDown.
    static int mouseLock() { return qm_quelmar_mouselock_get(&pluginState.device); }
};

// Builds the text for one axis. For "TX" and 0 it is "$g_dravelin_lockTX = 0;dravelin_lock TX
// $g_dravelin_lockTX;menuItem -e -cb $g_dravelin_lockTX dravelin_TX;". The comparison is exact, so
// spaces and semicolons count.
std::string axisText(const std::string& axis, int value)
{
    std::string var = "$g_dravelin_lock" + axis;
    return var + " = " + std::to_string(value) + ";dravelin_lock " + axis + " " + var + ";menuItem -e -cb " + var +
           " dravelin_" + axis + ";";
}

// Six separate texts, translation axes before rotation axes; comparing the vectors checks that
// order as well. A value of 0 locks an axis and 1 leaves it free.
Texts lockTexts(int translation, int rotation)
{
    Texts texts;
    for (const char* axis : {"TX", "TY", "TZ"}) texts.push_back(axisText(axis, translation));
    for (const char* axis : {"RX", "RY", "RZ"}) texts.push_back(axisText(axis, rotation));
    return texts;
}

// Three presses walk lockCycle through 1, 2 and back to 0, and each press sends all six axes, not
// just those that changed. The release in between must neither queue a text nor advance the cycle.
TEST_F(ButtonActionTest, LockCyclesRotationOnlyThenTranslationOnlyThenAllFree)
{
    press(kActionLock);
    EXPECT_EQ(pluginState.lockCycle, 1);
    EXPECT_EQ(queued(), lockTexts(0, 1));

    release(kActionLock);
    EXPECT_EQ(queued(), Texts{});

    press(kActionLock);
    EXPECT_EQ(pluginState.lockCycle, 2);
    EXPECT_EQ(queued(), lockTexts(1, 0));

    press(kActionLock);
    EXPECT_EQ(pluginState.lockCycle, 0);
    EXPECT_EQ(queued(), lockTexts(1, 1));
}

// The mode and the mouse lock change inside the handler call, while the menu check box follows
// through the queued MEL. Press and release queue the same text but for the assigned number.
TEST_F(ButtonActionTest, ThreeDModeIsOnWhileHeldAndLocksTheMouse)
{
    press(kAction3DMode);
    EXPECT_EQ(pluginState.mode3D.load(), 1);
    EXPECT_EQ(mouseLock(), 1);
    EXPECT_EQ(queued(), Texts{"$g_dravelin_3DMODE = 1;dravelin_ON $g_dravelin_3DMODE;"
                              "menuItem -e -cb $g_dravelin_3DMODE dravelin_3DMODE;"});

    release(kAction3DMode);
    EXPECT_EQ(pluginState.mode3D.load(), 0);
    EXPECT_EQ(mouseLock(), 0);
    EXPECT_EQ(queued(), Texts{"$g_dravelin_3DMODE = 0;dravelin_ON $g_dravelin_3DMODE;"
                              "menuItem -e -cb $g_dravelin_3DMODE dravelin_3DMODE;"});
}

// A press inverts the mode instead of setting it to 1, so starting from 1 it ends at 0 and the
// mouse is freed with it.
TEST_F(ButtonActionTest, ThreeDModeToggledFromOnTurnsItOff)
{
    pluginState.mode3D = 1;
    press(kAction3DMode);
    EXPECT_EQ(pluginState.mode3D.load(), 0);
    EXPECT_EQ(mouseLock(), 0);
}

// Unlike the 3D mode text, the menu item here gets the number itself and not the variable.
TEST_F(ButtonActionTest, Comp3DSwitchesCompensationWhileHeld)
{
    press(kActionComp3D);
    EXPECT_EQ(pluginState.viewportCompensation.load(), 1);
    EXPECT_EQ(queued(), Texts{"$g_dravelin_VPC = 1;menuItem -e -cb 1 dravelin_VPC;"});

    release(kActionComp3D);
    EXPECT_EQ(pluginState.viewportCompensation.load(), 0);
    EXPECT_EQ(queued(), Texts{"$g_dravelin_VPC = 0;menuItem -e -cb 0 dravelin_VPC;"});
}

TEST_F(ButtonActionTest, VpToggleSwitchesTheTranslationFilterOnPressOnly)
{
    // The two presses below only tell a toggle from a plain set if the fresh record starts with
    // all axes.
    ASSERT_EQ(qm_quelmar_filter_translation_mode_get(&pluginState.device), QM_FILTER_ALL_AXES);

    press(kActionVpToggle);
    EXPECT_EQ(qm_quelmar_filter_translation_mode_get(&pluginState.device), QM_FILTER_DOMINANT);
    release(kActionVpToggle);
    EXPECT_EQ(qm_quelmar_filter_translation_mode_get(&pluginState.device), QM_FILTER_DOMINANT);
    press(kActionVpToggle);
    EXPECT_EQ(qm_quelmar_filter_translation_mode_get(&pluginState.device), QM_FILTER_ALL_AXES);
    // The filter lives in the device record alone: no MEL is queued and viewport compensation
    // stays off.
    EXPECT_EQ(queued(), Texts{});
    EXPECT_EQ(pluginState.viewportCompensation.load(), 0);
}

struct HeldMode {
    const char* name;
    int action;
    // Points at the flag itself, so the test reads its current value after each event and not a
    // copy made when the cases were listed.
    std::atomic<bool>* mode;
};

class HeldModeTest : public ButtonActionTest, public testing::WithParamInterface<HeldMode> {};

// These modes have no menu text to keep in step, hence the empty queue after both events.
TEST_P(HeldModeTest, IsOnFromPressToReleaseWithTheMouseLocked)
{
    const HeldMode& c = GetParam();
    press(c.action);
    EXPECT_TRUE(c.mode->load());
    EXPECT_EQ(mouseLock(), 1);

    release(c.action);
    EXPECT_FALSE(c.mode->load());
    EXPECT_EQ(mouseLock(), 0);
    EXPECT_EQ(queued(), Texts{});
}

INSTANTIATE_TEST_SUITE_P(Modes, HeldModeTest,
                         testing::Values(HeldMode{"camera", kActionCamera, &pluginState.cameraMode},
                                         HeldMode{"vss", kActionVssMode, &pluginState.vssMode}),
                         [](const testing::TestParamInfo<HeldMode>& param) { return param.param.name; });

// The user command slots sit in userActions, outside pluginState, so this suite clears them itself
// after each test.
class UserActionTest : public ButtonActionTest {
protected:
    void TearDown() override
    {
        {
            // The inner block gives the mutex back before clearUserActions is called.
            std::lock_guard<std::mutex> lock(userActions.mutex);
            for (UserCommandSlot& slot : userActions.slots) slot = UserCommandSlot{};
        }
        clearUserActions();
        ButtonActionTest::TearDown();
    }
    // The slot must be a valid index into the array; the tests use the first one, 0, and the last,
    // 9.
    static void setSlot(int slot, std::string pressText, std::string releaseText)
    {
        std::lock_guard<std::mutex> lock(userActions.mutex);
        userActions.slots[slot] = UserCommandSlot{std::move(pressText), std::move(releaseText)};
    }
};

// An action id is kFirstUserActionId plus the slot index. Slot 9 has an empty release text, which
// queues nothing, so four events give three texts.
TEST_F(UserActionTest, PressAndReleaseQueueTheirSlotsText)
{
    setSlot(0, "print \"first down\";", "print \"first up\";");
    setSlot(9, "print \"last down\";", "");

    press(kFirstUserActionId);
    release(kFirstUserActionId);
    press(kFirstUserActionId + 9);
    release(kFirstUserActionId + 9);

    EXPECT_EQ(queued(), (Texts{"print \"first down\";", "print \"first up\";", "print \"last down\";"}));
}

TEST_F(UserActionTest, IdsBeyondTheSlotsRunNothing)
{
    // The last slot is filled so that an id wrongly brought back into range would show up as a
    // queued text.
    setSlot(9, "print \"last\";", "print \"last\";");
    for (int id : {kFirstUserActionId + 10, kFirstUserActionId + 11, 1000}) {
        press(id);
        release(id);
    }
    EXPECT_EQ(queued(), Texts{});
}

} // namespace
