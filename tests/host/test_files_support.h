#pragma once
// Scene file tests: a temporary folder per test and the scene as sorted lines.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scene/files/SceneFile.h"
#include "test_graph_support.h"

namespace filestest {

namespace fs = std::filesystem;

// Equal for equal scenes, whatever order nodes and connections were made in.
inline std::vector<std::string> sceneLines()
{
    std::istringstream text(dvhost::scene::files::sceneText("s.ma"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// MEL texts quote paths; these are plain temporary paths without quotes.
inline std::string melPath(const fs::path& path) { return "\"" + path.string() + "\""; }

class FilesTest : public graphtest::GraphTest {
protected:
    void SetUp() override
    {
        graphtest::GraphTest::SetUp();
        folder = fs::temp_directory_path() / ("dv_files_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        graphtest::GraphTest::TearDown();
    }
    // Saves the scene as `name` in the folder, makes a new scene and opens the file
    // again, expecting no error and the same scene.
    void saveNewAndReopen(const std::string& name)
    {
        const auto before = sceneLines();
        const fs::path file = folder / name;
        dvhost::scene::files::saveScene(file.string());
        dvtest::melValue("file -f -new");
        auto r = dvtest::runMel("file -o " + melPath(file));
        ASSERT_TRUE(r.ok) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(sceneLines(), before);
    }
    fs::path folder;
};

} // namespace filestest
