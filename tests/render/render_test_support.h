#pragma once
// Fixture of the renderer's tests: a fresh scene (the default cameras only,
// nothing selected), MEL with its output captured, and a folder of its own for
// the files a test writes.

#include <filesystem>
#include <unistd.h>
#include <string>

#include <gtest/gtest.h>

#include "core/Messages.h"
#include "mel/Exec.h"
#include "scene/Scene.h"
#include "scene/selection/ActiveSelection.h"

namespace rendertest {

struct MelRun {
    bool ok;
    std::string err;
};

inline MelRun mel(const std::string& text)
{
    dvhost::messages::Capture capture;
    dvhost::mel::ExecResult r = dvhost::mel::execute(text);
    return {r.ok, capture.err()};
}

inline void melOk(const std::string& text)
{
    MelRun r = mel(text);
    ASSERT_TRUE(r.ok) << text << "\n" << r.err;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dvhost::messages::Capture quiet;
        dvhost::scene::Scene::instance().newScene();
        dvhost::scene::setActiveSelection(MSelectionList());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path() /
                   ("dv_render_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string file(const std::string& name) const { return (m_folder / name).string(); }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

} // namespace rendertest
