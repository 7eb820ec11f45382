// Scene files that are malformed, name what does not exist, or cannot be written.
#include <unistd.h>

#include "scene/Scene.h"
#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;

// Feeds the host scene files it must refuse, accept with warnings, or fail to write, and checks
// both the message and what is left of the scene. SetUp builds a known scene, one graphAdder named
// kept with inA at 4, and saves it as current.ma. The tests then run MEL file commands and compare
// the scene with that start. A fault in the syntax refuses the whole file, while a statement that
// is well formed but names something unknown costs just that statement.
class FilesErrors : public FilesTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first because the lines below need its folder.
        FilesTest::SetUp();
        melValue("createNode graphAdder -n kept; setAttr kept.inA 4");
        fs::path file = folder / "current.ma";
        // Saving gives the scene a file name and leaves it without unsaved changes, so a test that
        // needs a modified scene has to change it itself. It also puts current.ma in the folder,
        // which the count of folder entries in the failed-save test includes.
        dvhost::scene::files::saveScene(file.string());
    }
};

TEST_F(FilesErrors, AMalformedFileIsAnErrorNamingItsLineAndChangesNothing)
{
    struct Case {
        // A std::string and not a char pointer, because one case holds a zero byte in the middle
        // of its text.
        std::string text;
        const char* message;
    };
    // The number after bad.ma is the line of the faulty statement in the file: two empty lines
    // before createNode make it bad.ma:3. The last case has no line number, since the text is
    // refused as a whole. Its length of 23 is the 21 characters up to the semicolon, the zero byte
    // and the x; without it the string would end at the zero byte.
    const Case cases[] = {
        {"createNode transform -n \"a\";\nsetAttr \".t\" -type \"double3\" 1 2 3", "bad.ma:2: the statement does not end with \";\""},
        {"createNode transform -n \"a;\n", "bad.ma:1: a quoted text runs past the end of its line"},
        {"createNode transform -n \"a", "bad.ma:1: a quoted text is not closed"},
        {"\n\ncreateNode transform -n;", "bad.ma:3: createNode: \"-n\" needs a value"},
        {"createNode;", "bad.ma:1: createNode: 1 argument needed, 0 given"},
        {"connectAttr \"a.b\";", "bad.ma:1: connectAttr: 2 arguments needed, 1 given"},
        {"setAttr;", "bad.ma:1: setAttr: 1 argument needed, 0 given"},
        {"createNode transform -n \"a\\q\";", "bad.ma:1: unknown escape"},
        {"\"createNode\" transform;", "bad.ma:1: a statement starts with a command name"},
        {std::string("createNode transform;\0x", 23), "bad.ma: the file is not a text file"},
    };
    // Taken once for all cases: as each open must leave the scene alone, the same lines have to
    // hold after every one of them.
    auto before = sceneLines();
    std::string name = dvhost::scene::Scene::instance().fileName();
    for (const Case& c : cases) {
        fs::path file = folder / "bad.ma";
        writeFile(file, c.text);
        // The force flag rules out a refusal over unsaved changes, so the error has to come from
        // reading the file.
        auto r = runMel("file -f -open " + melPath(file));
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(contains(r.err, "// Error: line 1: file: ")) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << c.text << "\n" << r.err;
        EXPECT_EQ(sceneLines(), before) << c.text;
        // The scene must also keep its old file name, or a later save would go to bad.ma.
        EXPECT_EQ(dvhost::scene::Scene::instance().fileName(), name);
    }
}

TEST_F(FilesErrors, UnknownTypesAttributesAndStatementsWarnWithTheirLineAndAreSkipped)
{
    fs::path file = folder / "odd.ma";
    writeFile(file,
              "requires maya \"400\";\n"
              "createNode noSuchType -n \"ghost\";\n"
              "\tsetAttr \".x\" 1;\n"
              "createNode graphAdder -n \"real\";\n"
              "\tsetAttr \".nothing\" 1;\n"
              "\tsetAttr \".ia\" \"text\";\n"
              "\tsetAttr \".sm\" 3;\n"
              "\tsetAttr \".ib\" 2;\n"
              "connectAttr \"ghost.x\" \"real.ia\";\n"
              "frobnicate 1 2;\n"
              "select -r \"ghost\" \"real\";\n");
    auto r = runMel("file -f -o " + melPath(file));
    ASSERT_TRUE(r.ok) << r.err;
    // An unknown attribute is reported under the short name the file used, while a known one is
    // reported by its long name: .ia becomes real.inA and .sm becomes real.sum.
    const char* warnings[] = {
        "// Warning: odd.ma:2: unknown node type \"noSuchType\"; node skipped //",
        "// Warning: odd.ma:5: unknown attribute \"nothing\" on \"real\"; skipped //",
        "// Warning: odd.ma:6: \"text\" is not a number for \"real.inA\" //",
        "// Warning: odd.ma:7: \"real.sum\" is not writable; skipped //",
        "// Warning: odd.ma:9: No object matches name: ghost //",
        "// Warning: odd.ma:10: unknown statement \"frobnicate\"; skipped //",
        "// Warning: odd.ma:11: nothing to select named \"ghost\" //",
    };
    for (const char* warning : warnings) EXPECT_TRUE(contains(r.err, warning)) << warning << "\n" << r.err;
    EXPECT_FALSE(contains(r.err, "odd.ma:3")) << "the skipped node's own values are skipped quietly";
    EXPECT_FLOAT_EQ(melValue("getAttr real.inB").asFloat(), 2.0f);
    // One unknown name in a select does not cancel it; the names that exist are still selected.
    EXPECT_EQ(melValue("ls -sl").asStringArray(), std::vector<std::string>{"real"});
    // The node kept from SetUp is gone too, because a file that opens with warnings still replaces
    // the scene.
    EXPECT_EQ(melValue("ls -type graphAdder").asStringArray(), std::vector<std::string>{"real"});
}

TEST_F(FilesErrors, OpeningAFileThatDoesNotExistChangesNothing)
{
    auto before = sceneLines();
    auto r = runMel("file -f -open " + melPath(folder / "missing.ma"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "file: cannot open \"" + (folder / "missing.ma").string() + "\"")) << r.err;
    EXPECT_EQ(sceneLines(), before);
}

TEST_F(FilesErrors, UnsavedChangesAreNotDiscardedWithoutForce)
{
    // SetUp has just saved, so this one change is what makes the scene count as modified.
    melValue("setAttr kept.inB 1");
    // The first element is spelled out as std::string because the elements of a braced list in a
    // range-for must share one type.
    for (const std::string& text : {std::string("file -new"), "file -open " + melPath(folder / "current.ma")}) {
        auto r = runMel(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_TRUE(contains(r.err, "the scene has unsaved changes")) << r.err;
        // current.ma was saved before inB was set, so a reopen that slipped through would lose the
        // 1 just as a new scene would.
        EXPECT_FLOAT_EQ(melValue("getAttr kept.inB").asFloat(), 1.0f);
    }
    EXPECT_TRUE(runMel("file -f -new").ok);
    EXPECT_EQ(melValue("ls -type graphAdder").asStringArray(), std::vector<std::string>{});
}

TEST_F(FilesErrors, AFailedSaveLeavesNoTemporaryFileAndReportsThePath)
{
    fs::path blocked = folder / "blocked.ma";
    fs::create_directories(blocked / "inside"); // a folder where the file should go: the rename fails
    // The rename gives the scene its new name, and the save is the step that meets the folder on
    // disk.
    auto r = runMel("file -rename " + melPath(blocked) + "; file -save");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "file: cannot save \"" + blocked.string() + "\"")) << r.err;
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    // The iterator does not descend, so the folder named inside is not counted.
    size_t entries = static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    EXPECT_EQ(entries, 2u) << "current.ma and the folder, no temporary file";
    r = runMel("file -save -type \"mayaBinary\"");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "files of type \"mayaBinary\" are not supported")) << r.err;
}

TEST_F(FilesErrors, ARequiresLineNamesAPlugInNeverAPath)
{
    fs::path file = folder / "req.ma";
    writeFile(file, "requires \"../../tmp/evil\" \"1.0\";\ncreateNode graphAdder -n \"fine\";\n");
    auto r = runMel("file -f -o " + melPath(file));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_TRUE(contains(r.err, "req.ma:1: plug-in name \"../../tmp/evil\" is not a plain module name; not loaded")) << r.err;
    EXPECT_EQ(melValue("ls -type graphAdder").asStringArray(), std::vector<std::string>{"fine"});
}

} // namespace
