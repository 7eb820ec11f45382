// Bad input to snapshotView: each is an error in the host's form naming the
// command, and no picture (whole or partial) is left where one was asked for.
#include <filesystem>
#include <fstream>
#include <string>

#include "render_test_support.h"

namespace {

using rendertest::mel;
using rendertest::melOk;

// Checks snapshotView's refusals in a fresh scene and an empty folder, pairing the exact error
// text with a count of what the folder holds, since the message alone would not show a stray file.
class SnapshotErrors : public rendertest::RenderTest {
protected:
    void expectError(const std::string& command, const std::string& message)
    {
        const rendertest::MelRun r = mel(command);
        EXPECT_FALSE(r.ok) << command;
        EXPECT_EQ(r.err, "// Error: line 1: snapshotView: " + message + " //\n") << command;
    }
    // Nothing but what the test put there: no picture, no temporary file.
    void expectFolderHolds(size_t entries)
    {
        size_t found = 0;
        // The iteration does not go into subfolders: a folder counts as one entry, whatever it
        // contains.
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            (void)entry;
            ++found;
        }
        EXPECT_EQ(found, entries);
    }
};

TEST_F(SnapshotErrors, BadSizesCamerasAndPaths)
{
    // The cube gives -camera a name that exists but is no camera, so its refusal differs from the
    // one for an unknown name.
    melOk("polyCube -n box;");
    const std::string shot = file("shot.png");
    struct Case {
        std::string flags;
        std::string message;
    };
    const Case cases[] = {
        {"-w 0", "-width must be from 1 to 16384, not 0"},
        {"-h 100000", "-height must be from 1 to 16384, not 100000"},
        {"-w -5 -h 10", "-width must be from 1 to 16384, not -5"},
        {"-camera box", "box is not a camera"},
        {"-camera nothing", "No object matches name: nothing"},
    };
    // The five cases ask for the same file, so one count at the end catches a picture left by any
    // of them.
    for (const Case& c : cases) expectError("snapshotView -f \"" + shot + "\" " + c.flags, c.message);
    expectError("snapshotView -w 10", "-file is needed: the PNG to write");
    expectFolderHolds(0);
}

TEST_F(SnapshotErrors, UnwritablePathLeavesNothingBehind)
{
    std::filesystem::create_directory(file("taken"));
    std::ofstream(file("plain")) << "a file, not a folder";
    expectError("snapshotView -w 8 -h 8 -f \"" + file("missing/shot.png") + "\"",
                "cannot write \"" + file("missing/shot.png") + "\": No such file or directory");
    expectError("snapshotView -w 8 -h 8 -f \"" + file("plain/shot.png") + "\"",
                "cannot write \"" + file("plain/shot.png") + "\": Not a directory");
    // The picture is made beside the folder's name and cannot take its place.
    expectError("snapshotView -w 8 -h 8 -f \"" + file("taken") + "\"",
                "cannot write \"" + file("taken") + "\": Is a directory");
    // The two entries are the folder "taken" and the file "plain" made above; a leftover picture
    // or temporary file beside them would make it three.
    expectFolderHolds(2);
}

TEST_F(SnapshotErrors, FailedSnapshotKeepsTheOldPicture)
{
    const std::string shot = file("shot.png");
    std::ofstream(shot) << "the picture from before";
    expectError("snapshotView -w 0 -f \"" + shot + "\"", "-width must be from 1 to 16384, not 0");
    std::string kept;
    std::getline(std::ifstream(shot), kept);
    EXPECT_EQ(kept, "the picture from before");
    melOk("snapshotView -w 8 -h 8 -f \"" + shot + "\"");
    EXPECT_GT(std::filesystem::file_size(shot), 8u) << "a good snapshot replaces it";
    expectFolderHolds(1);
}

TEST_F(SnapshotErrors, CameraThatCannotSeeIsRefused)
{
    melOk("setAttr persp.sx 0;");
    expectError("snapshotView -w 8 -h 8 -f \"" + file("shot.png") + "\"",
                "persp: the camera is scaled to nothing and sees nothing");
    // The scale goes back to 1 first; otherwise the zero scale could still be the fault reported,
    // and the focal length would go untested.
    melOk("setAttr persp.sx 1; setAttr perspShape.focalLength 0;");
    expectError("snapshotView -w 8 -h 8 -f \"" + file("shot.png") + "\"", "persp: focalLength must be more than 0");
    expectFolderHolds(0);
}

TEST_F(SnapshotErrors, DeletedViewCameraIsNamed)
{
    melOk("delete persp;");
    expectError("snapshotView -w 8 -h 8 -f \"" + file("shot.png") + "\"",
                "the view's camera has been deleted; give one with -camera");
    // The default camera top still exists, so naming it gets round the deleted view camera.
    melOk("snapshotView -w 8 -h 8 -camera top -f \"" + file("shot.png") + "\"");
}

} // namespace
