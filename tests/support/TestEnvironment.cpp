/*
 * Clears the settings found by walking environ, then gives HOME a fresh folder, or a fixed
 * fallback path when none can be made; the destructor deletes only a folder made here.
 */
#include "TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

extern char** environ;

namespace {

bool isUserSetting(std::string_view name)
{
    // substr clips to a shorter name, so "XDG" compares unequal to "XDG_" without a length check.
    for (std::string_view prefix : {"QUELMAR_", "XDG_", "DVHOST_"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    return name == "SPNAV_SOCKET";
}

} // namespace

IsolatedTestEnvironment::IsolatedTestEnvironment()
{
    // Names are copied first and unset afterwards: unsetenv changes environ, which would upset the
    // walk and the views into it.
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text(*entry);
        std::string_view name = text.substr(0, text.find('='));
        if (isUserSetting(name)) names.emplace_back(name);
    }
    for (const std::string& name : names) ::unsetenv(name.c_str());

    // mkdtemp overwrites the six X in place, so the string must be writable and then holds the
    // real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "dv-test-home-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
        home_ = pattern;
        ::setenv("HOME", home_.c_str(), 1);
    } else {
        // No folder of our own: a HOME that cannot hold a configuration is still isolated.
        ::setenv("HOME", "/nonexistent", 1);
    }
}

IsolatedTestEnvironment::~IsolatedTestEnvironment()
{
    if (home_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}
