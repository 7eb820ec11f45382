#pragma once
// A page folder made for the test (an index, an asset in a subfolder, a file
// beside the folder that must stay out of reach, a link inside pointing at it).

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace livetest {

class PageFolder {
public:
    PageFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::temp_directory_path() /
                 ("dv_live_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(page() / "assets");
        write(page() / "index.html", kIndex);
        write(page() / "assets" / "app.js", kScript);
        write(m_root / "secret.txt", kSecret);
        std::filesystem::create_symlink(m_root / "secret.txt", page() / "link.txt");
    }
    ~PageFolder() { std::filesystem::remove_all(m_root); }
    PageFolder(const PageFolder&) = delete;
    PageFolder& operator=(const PageFolder&) = delete;

    std::filesystem::path page() const { return m_root / "page"; }
    // A folder beside the page for what else a test needs (the session folder).
    std::filesystem::path data() const { return m_root / "data"; }

    static constexpr const char* kIndex = "<!doctype html><title>live</title>";
    static constexpr const char* kScript = "console.log('live');";
    static constexpr const char* kSecret = "not for pages";

private:
    static void write(const std::filesystem::path& file, const char* text) { std::ofstream(file) << text; }
    std::filesystem::path m_root;
};

} // namespace livetest
