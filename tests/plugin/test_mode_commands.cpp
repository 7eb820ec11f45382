// The mode and axis commands on the shared state. The gains they set are read
// only by direct manipulation, so no scenario shows them; here they are read
// back directly. Bad input fails with an error and changes nothing.
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MArgList.h>
#include <maya/MString.h>
#include <quelmar.h>

#include "PluginStateFixture.h"
#include "commands/dravelinLockCmd.h"
#include "commands/dravelinOnCmd.h"
#include "commands/dravelinVpCompCmd.h"
#include "core/Messages.h"

namespace {

// Every word goes in as a string, numbers too, so the commands have to parse "1" or "off"
// themselves.
MArgList argsOf(const std::vector<const char*>& words)
{
    MArgList args;
    for (const char* word : words) args.addArg(MString(word));
    return args;
}

// Neither 0 nor 1, so any write shows.
const MVector kUntouched(0.5, 0.5, 0.5);

// One call of the lock command and all it may leave behind. Both gains are listed in every case,
// so a write to the wrong one is caught as well.
struct LockCase {
    const char* name;
    std::vector<const char*> args;
    MStatus::MStatusCode status;
    MVector translateGain;
    MVector rotateGain;
    const char* error; // "" when none
};

class LockCommandTest : public PluginStateTest, public testing::WithParamInterface<LockCase> {};

// Both gains start at 0.5 on every axis. For {"TX", "false"} only translateGain.x changes, giving
// (0, 0.5, 0.5), and rotateGain stays as it was; a rejected call must leave both at 0.5.
TEST_P(LockCommandTest, SetsOneGainOrRejectsTheCall)
{
    const LockCase& c = GetParam();
    {
        // The lock ends with this block, before doIt works on the same gains from this thread.
        std::lock_guard<std::mutex> lock(pluginState.motionMutex);
        pluginState.motion.translateGain = kUntouched;
        pluginState.motion.rotateGain = kUntouched;
    }

    // Has to exist before doIt runs, or the error text would not be caught.
    dvhost::messages::Capture capture;
    dravelinLockCmd command;
    MStatus status = command.doIt(argsOf(c.args));

    EXPECT_EQ(status.statusCode(), c.status);
    MotionState m = motion();
    // Exact comparison is fine here, since 0, 0.5 and 1 have exact binary forms.
    EXPECT_EQ(m.translateGain, c.translateGain);
    EXPECT_EQ(m.rotateGain, c.rotateGain);
    // An expected error is looked for as a part of the output, which may hold more around it. With
    // no error expected, the output must be empty.
    if (*c.error)
        EXPECT_NE(capture.err().find(c.error), std::string::npos) << capture.err();
    else
        EXPECT_EQ(capture.err(), "");
}

constexpr auto kOk = MStatus::kSuccess;
constexpr auto kBad = MStatus::kInvalidParameter;

// The first six rows cover each axis once and, between them, six spellings of a boolean. "TXZ"
// acts as TX because only the first two characters are looked at. The rest are rejected for the
// axis, the argument count or the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, LockCommandTest,
    testing::Values(
        LockCase{"tx_off", {"TX", "false"}, kOk, {0, 0.5, 0.5}, kUntouched, ""},
        LockCase{"ty_on", {"TY", "1"}, kOk, {0.5, 1, 0.5}, kUntouched, ""},
        LockCase{"tz_off", {"TZ", "off"}, kOk, {0.5, 0.5, 0}, kUntouched, ""},
        LockCase{"rx_on", {"RX", "on"}, kOk, kUntouched, {1, 0.5, 0.5}, ""},
        LockCase{"ry_off", {"RY", "0"}, kOk, kUntouched, {0.5, 0, 0.5}, ""},
        LockCase{"rz_on", {"RZ", "true"}, kOk, kUntouched, {0.5, 0.5, 1}, ""},
        LockCase{"only_two_characters_count", {"TXZ", "0"}, kOk, {0, 0.5, 0.5}, kUntouched, ""},
        LockCase{"lower_case", {"rx", "1"}, kBad, kUntouched, kUntouched, "\"rx\" names no axis"},
        LockCase{"lower_case_axis_letter", {"Tx", "1"}, kBad, kUntouched, kUntouched, "\"Tx\" names no axis"},
        LockCase{"no_such_axis", {"TW", "1"}, kBad, kUntouched, kUntouched, "\"TW\" names no axis"},
        LockCase{"one_character", {"R", "1"}, kBad, kUntouched, kUntouched, "\"R\" names no axis"},
        LockCase{"empty_axis", {"", "1"}, kBad, kUntouched, kUntouched, "\"\" names no axis"},
        LockCase{"no_arguments", {}, kBad, kUntouched, kUntouched, "expected 2 arguments, got 0"},
        LockCase{"missing_value", {"TX"}, kBad, kUntouched, kUntouched, "expected 2 arguments, got 1"},
        LockCase{"extra_argument", {"TX", "1", "2"}, kBad, kUntouched, kUntouched, "expected 2 arguments, got 3"},
        LockCase{"value_not_boolean", {"TX", "maybe"}, kBad, kUntouched, kUntouched,
                 "\"maybe\" is not a boolean"}),
    [](const testing::TestParamInfo<LockCase>& param) { return param.param.name; });

using ModeCommandTest = PluginStateTest;

// The command switches the same pair as the 3D mode button: mode3D in the shared state and the
// mouse lock in the device record. One command object serves both calls, so nothing from the first
// may linger in it.
TEST_F(ModeCommandTest, OnSwitchesThreeDModeAndTheMouseLock)
{
    // The mouse lock needs a device record. This test makes its own and destroys it at the end.
    ASSERT_EQ(qm_quelmar_create(&pluginState.device, "maya-config"), QM_OK) << qm_last_error();
    dravelinOnCmd command;

    EXPECT_EQ(command.doIt(argsOf({"1"})), MStatus::kSuccess);
    EXPECT_EQ(pluginState.mode3D.load(), 1);
    EXPECT_EQ(qm_quelmar_mouselock_get(&pluginState.device), 1);

    EXPECT_EQ(command.doIt(argsOf({"false"})), MStatus::kSuccess);
    EXPECT_EQ(pluginState.mode3D.load(), 0);
    EXPECT_EQ(qm_quelmar_mouselock_get(&pluginState.device), 0);
    qm_quelmar_destroy(&pluginState.device);
}

TEST_F(ModeCommandTest, VpCompSwitchesOnlyCompensation)
{
    // Starts at 1 because the last call below passes 0: a stray write to the 3D mode would leave
    // it at 0.
    pluginState.mode3D = 1;
    dravelinVpCompCmd command;
    EXPECT_EQ(command.doIt(argsOf({"on"})), MStatus::kSuccess);
    EXPECT_EQ(pluginState.viewportCompensation.load(), 1);
    EXPECT_EQ(command.doIt(argsOf({"0"})), MStatus::kSuccess);
    EXPECT_EQ(pluginState.viewportCompensation.load(), 0);
    EXPECT_EQ(pluginState.mode3D.load(), 1);
}

// Arguments that both one-argument commands must refuse, with the part of the message they share.
struct BadModeCall {
    const char* name;
    std::vector<const char*> args;
    const char* error;
};

class BadModeCallTest : public PluginStateTest, public testing::WithParamInterface<BadModeCall> {};

// Both modes start at 1, so a missing or unreadable argument taken as 0 would show.
TEST_P(BadModeCallTest, FailsAndLeavesBothModes)
{
    const BadModeCall& c = GetParam();
    pluginState.mode3D = 1;
    pluginState.viewportCompensation = 1;
    dvhost::messages::Capture capture;

    dravelinOnCmd on;
    dravelinVpCompCmd vpComp;
    EXPECT_EQ(on.doIt(argsOf(c.args)), MStatus::kInvalidParameter);
    EXPECT_EQ(vpComp.doIt(argsOf(c.args)), MStatus::kInvalidParameter);

    EXPECT_EQ(pluginState.mode3D.load(), 1);
    EXPECT_EQ(pluginState.viewportCompensation.load(), 1);
    // Both commands write into the same capture; the command name in front tells whose message it
    // is.
    EXPECT_NE(capture.err().find("dravelin_ON: " + std::string(c.error)), std::string::npos) << capture.err();
    EXPECT_NE(capture.err().find("dravelin_vpComp: " + std::string(c.error)), std::string::npos) << capture.err();
}

// The "extra" row holds two valid booleans, so it can only be refused for the argument count.
INSTANTIATE_TEST_SUITE_P(Cases, BadModeCallTest,
                         testing::Values(BadModeCall{"missing", {}, "expected 1 argument, got 0"},
                                         BadModeCall{"extra", {"1", "1"}, "expected 1 argument, got 2"},
                                         BadModeCall{"not_boolean", {"sometimes"}, "\"sometimes\" is not a boolean"}),
                         [](const testing::TestParamInfo<BadModeCall>& param) { return param.param.name; });

} // namespace
