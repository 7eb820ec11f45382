// The test binaries' main runs every test without the user's settings: none
// of the variables the host and the device library read is left (CTest itself
// sets DVHOST_PLUG_IN_PATH for every test), and HOME is an empty folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

TEST(IsolatedEnvironment, NoUserSettingReachesATest)
{
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        for (const char* prefix : {"QUELMAR_", "XDG_", "DVHOST_", "SPNAV_SOCKET="})
            EXPECT_NE(text.rfind(prefix, 0), 0u) << text;
    }
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(home)) << home;
    EXPECT_TRUE(std::filesystem::is_empty(home)) << home;
}
