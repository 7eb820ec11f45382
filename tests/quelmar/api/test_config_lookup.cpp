// Finding a configuration by name: the search order, the built-in default,
// names that are paths, bad files and what a failed device still does.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestSupport.h"

namespace qmtest {
namespace {

// A configuration whose only map is named `tag`, so the test can tell which file was read.
std::string tagged(const std::string& tag) { return "[maps." + tag + "]\n1 = \"LOCK\"\n"; }

// Every result other than QM_OK reads as false here, so a map that exists but cannot be read
// against the built-in action table counts as missing too.
bool hasMap(qm_device& device, const char* name)
{
    qm_binding_map map{};
    const std::vector<qm_action> table = builtinActions();
    return qm_quelmar_binding_map_read(&device, device.config, name, &map, table.data()) == QM_OK;
}

TEST(ConfigLookup, TheFirstFolderOnTheSearchPathWins)
{
    CleanEnv env;
    Messages messages;
    TempDir first, second, home;
    // For folders F and S this gives "F::S", three entries with nothing between the colons. The
    // second step below, where only S and the XDG folder hold a file, shows that the search goes
    // on past the empty entry.
    const std::string path = first.path() + "::" + second.path(); // an empty entry is skipped
    ScopedEnv searchPath("QUELMAR_CONFIG_PATH", path.c_str());
    ScopedEnv xdg("XDG_CONFIG_HOME", home.path().c_str());
    std::filesystem::create_directory(home.file("quelmar"));

    struct Step {
        std::vector<std::string> present; // files, "first", "second", "xdg"
        const char* expectedMap;          // nullptr: not found
    };
    // Each row takes away the winner of the row before, so the answer has to move one place down
    // the search order: first, second, xdg, then nothing. Because the map is named after the
    // folder it was written to, finding that map proves which file was read.
    const std::vector<Step> steps = {
        {{"first", "second", "xdg"}, "first"},
        {{"second", "xdg"}, "second"},
        {{"xdg"}, "xdg"},
        {{}, nullptr},
    };
    for (const Step& step : steps) {
        // Every step starts with no file in any of the three places. Removing a file that is not
        // there just returns false, so it does not matter which ones the previous step wrote.
        std::filesystem::remove(first.file("dev.toml"));
        std::filesystem::remove(second.file("dev.toml"));
        std::filesystem::remove(home.file("quelmar/dev.toml"));
        for (const std::string& where : step.present) {
            if (where == "first") first.write("dev.toml", tagged("first"));
            if (where == "second") second.write("dev.toml", tagged("second"));
            // Entries of QUELMAR_CONFIG_PATH hold dev.toml directly, while under XDG_CONFIG_HOME
            // it sits in a quelmar subfolder.
            if (where == "xdg") home.write("quelmar/dev.toml", tagged("xdg"));
        }
        qm_device device{};
        const int32_t r = qm_quelmar_create(&device, "dev");
        if (!step.expectedMap) {
            EXPECT_EQ(r, QM_ERR_CONFIG);
            // The message has to name places that were searched, from the first folder of the path
            // to the system-wide one, so that a user can see where a file would have been found.
            EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"no configuration \"dev\"", first.path(), "/etc/quelmar"}))
                << messages.dump();
        } else {
            ASSERT_EQ(r, QM_OK) << qm_last_error();
            EXPECT_TRUE(hasMap(device, step.expectedMap)) << step.expectedMap;
        }
        qm_quelmar_destroy(&device);
    }
}

TEST(ConfigLookup, HomeConfigFolderIsUsedWithoutXdgConfigHome)
{
    CleanEnv env;
    TempDir home;
    // With this variable out of the way the folder is derived from HOME instead, as
    // .config/quelmar below it.
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv homeVar("HOME", home.path().c_str());
    std::filesystem::create_directories(home.file(".config/quelmar"));
    home.write(".config/quelmar/dev.toml", tagged("home"));
    qm_device device{};
    ASSERT_EQ(qm_quelmar_create(&device, "dev"), QM_OK) << qm_last_error();
    EXPECT_TRUE(hasMap(device, "home"));
    qm_quelmar_destroy(&device);
}

TEST(ConfigLookup, MayaConfigIsBuiltInAndAFileChangesOnlyWhatItSets)
{
    CleanEnv env;
    qm_device device{};
    ASSERT_EQ(qm_quelmar_create(&device, "maya-config"), QM_OK) << qm_last_error();
    // Nothing has been written to the config folder yet, so this configuration can only come from
    // the built-in default.
    EXPECT_NE(device.config, nullptr);
    EXPECT_TRUE(hasMap(device, "stager_binding_map"));
    qm_quelmar_destroy(&device);

    env.configDir().write("maya-config.toml", tagged("mine"));
    // The same qm_device is used again without being zeroed, so this also relies on destroy
    // leaving it in a state that create accepts.
    ASSERT_EQ(qm_quelmar_create(&device, "maya-config"), QM_OK);
    EXPECT_TRUE(hasMap(device, "mine"));
    EXPECT_TRUE(hasMap(device, "stager_binding_map")) << "the default map stays when the file gives none";
    qm_quelmar_destroy(&device);
}

// A file that sets one motion key keeps every button of the default map: a
// press of button 2 still reports LOCK.
TEST(ConfigLookup, AFileWithOneKeyKeepsTheDefaultButtons)
{
    CleanEnv env;
    env.configDir().write("maya-config.toml", "[motion]\ndead_zone = 10\n");
    Device d;
    ASSERT_EQ(d.create(), QM_OK) << qm_last_error();
    ASSERT_EQ(d.bind(builtinActions()), QM_OK) << qm_last_error();
    d.start();
    d.startPump();
    ASSERT_EQ(qm_inject_press(2), QM_OK);
    ASSERT_TRUE(d.waitForType(QM_EVENT_BUTTON_PRESS));
    // The close is what leads to the stop event. The events are read only after the pump has been
    // joined, when nothing is being added to them any more.
    ASSERT_EQ(qm_quelmar_close(&d.device), QM_OK);
    ASSERT_TRUE(d.waitForType(QM_EVENT_STOP));
    d.joinPump();
    // The wait for a press above has already failed the test if there was none, so this loop
    // cannot pass by finding nothing to check.
    for (const Delivered& e : d.events())
        if (e.type == QM_EVENT_BUTTON_PRESS) {
            EXPECT_EQ(e.action, 2) << "button 2 is still LOCK";
        }
}

TEST(ConfigLookup, DominantInTheFileStartsTheDeviceInDominantMode)
{
    CleanEnv env;
    // The third text has a [motion] section but no dominant key, and must give the same mode as an
    // explicit false.
    for (const auto& [text, mode] : std::vector<std::pair<std::string, int32_t>>{
             {"[motion]\ndominant = true\n", QM_FILTER_DOMINANT},
             {"[motion]\ndominant = false\n", QM_FILTER_ALL_AXES},
             {"[motion]\nrest_time = 1\n", QM_FILTER_ALL_AXES}}) {
        env.configDir().write("maya-config.toml", text);
        qm_device device{};
        ASSERT_EQ(qm_quelmar_create(&device, "maya-config"), QM_OK) << qm_last_error();
        EXPECT_EQ(qm_quelmar_filter_translation_mode_get(&device), mode) << text;
        qm_quelmar_destroy(&device);
    }
}

TEST(ConfigLookup, ANameThatIsNotPlainIsRefused)
{
    CleanEnv env;
    Messages messages;
    // Files a path-like name could reach, if it were followed.
    env.configDir().write("x.toml", "");
    std::filesystem::create_directory(env.configDir().file("sub"));
    env.configDir().write("sub/x.toml", "");
    // Creation adds .toml to a name, so "sub/x" would lead to the sub/x.toml just written if
    // separators were accepted. The others cover the empty name, parent and absolute paths, a
    // leading dot, a backslash, a space and a trailing slash.
    for (const char* name : {"", "..", "../x", "sub/x", "/etc/passwd", ".hidden", "x\\y", "x y", "x.toml/"}) {
        qm_device device{};
        EXPECT_EQ(qm_quelmar_create(&device, name), QM_ERR_CONFIG) << name;
        EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"is not a plain name"})) << name;
        EXPECT_EQ(device.config, nullptr);
        qm_quelmar_destroy(&device);
    }
    qm_device device{};
    EXPECT_EQ(qm_quelmar_create(&device, nullptr), QM_ERR_CONFIG);
    qm_quelmar_destroy(&device);
}

TEST(ConfigLookup, ABadFileFailsCreationWithItsFileAndLine)
{
    CleanEnv env;
    Messages messages;
    // The unknown key is on the third line of this text, which is where the ":3:" in the expected
    // message comes from.
    const std::string file = env.configDir().write("maya-config.toml", "[motion]\nrest_time = 1\nspeed = 2\n");
    qm_device device{};
    EXPECT_EQ(qm_quelmar_create(&device, "maya-config"), QM_ERR_CONFIG);
    const std::string expected = "the controller is not running: " + file + ":3: unknown key \"speed\" in [motion]";
    ASSERT_EQ(messages.all(QM_MESSAGE_ERROR).size(), 1u) << messages.dump();
    const std::string message = messages.all(QM_MESSAGE_ERROR).front();
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // message begins with the expected text; the advice to the user may follow it.
    EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    EXPECT_NE(message.find("fix the file, or move it away to use the built-in settings"), std::string::npos)
        << message;
    EXPECT_EQ(std::string(qm_last_error()), message);
    EXPECT_EQ(device.config, nullptr) << "no built-in fallback for a bad file";
    qm_quelmar_destroy(&device);
}

TEST(ConfigLookup, ErrorsGoToStandardErrorByDefault)
{
    CleanEnv env;
    const std::string file = env.configDir().write("bad.toml", "[source]\nkind = \"usb\"\n");
    // No Messages object is made in this test, so the default output is in force. The capture has
    // to begin before the create call that prints.
    testing::internal::CaptureStderr();
    qm_device device{};
    qm_quelmar_create(&device, "bad");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("quelmar: the controller is not running: " + file + ":2: unknown source kind \"usb\""),
              std::string::npos)
        << err;
    qm_quelmar_destroy(&device);
}

TEST(ConfigLookup, AMalformedSourceOverrideFailsCreation)
{
    CleanEnv env;
    Messages messages;
    // "replay:" has the right prefix but nothing after the colon, and "inject:x" has text after a
    // kind. The built-in maya-config would load without the override, so the failure comes from
    // the variable alone.
    for (const char* value : {"usb", "replay", "replay:", "socket", "inject:x"}) {
        ScopedEnv source("QUELMAR_SOURCE", value);
        qm_device device{};
        EXPECT_EQ(qm_quelmar_create(&device, "maya-config"), QM_ERR_CONFIG) << value;
        EXPECT_TRUE(messages.has(QM_MESSAGE_ERROR, {"QUELMAR_SOURCE", "is not a source"})) << value;
        qm_quelmar_destroy(&device);
    }
    // The loop's source override has gone out of scope by now, which leaves the pace as the only
    // malformed setting.
    ScopedEnv pace("QUELMAR_REPLAY_PACE", "fast");
    qm_device device{};
    EXPECT_EQ(qm_quelmar_create(&device, "maya-config"), QM_ERR_CONFIG);
    qm_quelmar_destroy(&device);
}

TEST(FailedDevice, RefusesEveryCallButStillDeliversTheStopEvent)
{
    CleanEnv env;
    Messages messages;
    env.configDir().write("maya-config.toml", "[motion\n");
    Device d;
    EXPECT_EQ(d.create(), QM_ERR_CONFIG);
    EXPECT_EQ(d.bind(builtinActions()), QM_ERR_STATE);
    EXPECT_NE(std::string(qm_last_error()).find("the device was not created"), std::string::npos) << qm_last_error();
    EXPECT_NE(std::string(qm_last_error()).find("maya-config.toml:1"), std::string::npos) << qm_last_error();
    EXPECT_EQ(qm_quelmar_connect(&d.device), QM_ERR_STATE);
    EXPECT_EQ(qm_quelmar_loop(&d.device, QM_LOOP_THREAD), QM_ERR_STATE);
    EXPECT_EQ(qm_quelmar_mouselock(&d.device, 1), QM_ERR_STATE);
    // Four calls have been refused since creation, and none of them may add a message of its own;
    // their reasons are found through qm_last_error().
    EXPECT_EQ(messages.all(QM_MESSAGE_ERROR).size(), 1u) << "the cause is said once, at creation: "
                                                          << messages.dump();
    // The getters answer 0 on a failed device instead of an error code, while the setter does
    // report QM_ERR_STATE.
    EXPECT_EQ(qm_quelmar_mouselock_get(&d.device), 0);
    EXPECT_EQ(qm_quelmar_filter_translation_mode_get(&d.device), 0);
    EXPECT_EQ(qm_quelmar_filter_translation_mode_set(&d.device, 2), QM_ERR_STATE);
    EXPECT_EQ(qm_inject_press(1), QM_ERR_STATE) << "nothing takes injected events";

    // A pump thread started regardless must not spin or hang: it waits, and
    // the close hands it the stop event.
    d.startPump();
    ASSERT_EQ(qm_quelmar_close(&d.device), QM_OK);
    ASSERT_TRUE(d.waitForType(QM_EVENT_STOP));
    d.joinPump();
    // The whole list is compared, so an extra event of another type or a second stop would fail as
    // well.
    EXPECT_EQ(d.types(), (std::vector<int32_t>{QM_EVENT_STOP}));
    // Destroy is not called in this test: delivering the stop event is what releases the device.
    // The check comes after the join, once the pump thread is done with it.
    EXPECT_EQ(d.device.impl, nullptr) << "released after its stop event";
}

} // namespace
} // namespace qmtest
