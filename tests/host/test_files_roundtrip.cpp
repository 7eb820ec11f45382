// Saving and reopening scenes.
#include <unistd.h>

#include "scene/nodes/TypeRegistry.h"
#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;

// Builds scenes with MEL, saves them, opens them again and checks that nothing was lost, added or
// reordered. Most tests follow the same path: make nodes, save to the test's folder, clear the
// scene with file -f -new, open the file, then query. Clearing matters, since otherwise the checks
// could be met by nodes still there from before the save. Where the wording of the file matters,
// the tests look at the text itself. The class adds nothing to FilesTest but its own suite name.
class FilesRoundTrip : public FilesTest {};

TEST_F(FilesRoundTrip, ASavedSceneReopensToTheSameScene)
{
    melValue("createNode graphAdder -n add; createNode graphArray -n arr; createNode transform -n holder");
    melValue("createNode transform -n inner -p holder; createNode transform -n lone");
    // The values are picked to be awkward in text: a fraction with no exact binary form, a small
    // negative number with an exponent, and an array with a gap, where elements 0, 1 and 5 exist
    // but 2 to 4 do not.
    melValue("setAttr add.inA 0.1; setAttr add.inB -2e-7; setAttr arr.pts[0:1] 1 2 3 4.5 5.5 6.5; setAttr arr.pts[5] 7 8 9");
    // The label holds a quote, a line break and a backslash, each of which has to be escaped in
    // the file. A raw line break would end the quoted text and make the file malformed.
    melValue("setAttr arr.label -type \"string\" \"say \\\"hi\\\"\\nback\\\\slash\"; setAttr arr.turn 33.3");
    melValue("setAttr arr.xform -type \"matrix\" 2 0 0 0 0 2 0 0 0 0 2 0 1 2 3 1");
    // persp exists in every new scene, so its changed value has to be stored without creating the
    // node a second time.
    melValue("setAttr holder.t -type double3 1 2 3; setAttr persp.tx 99");
    // lone is selected before inner although it was created after it, so the check on the
    // selection also shows that its order is kept.
    melValue("connectAttr add.sum inner.ty; connectAttr add.sum lone.tz; select -r lone inner");
    auto before = sceneLines();
    fs::path file = folder / "scene.ma";
    auto r = runMel("file -rename " + melPath(file) + "; file -save -type \"mayaAscii\"");
    ASSERT_TRUE(r.ok) << r.err;
    // A save clears the modified state.
    EXPECT_FALSE(melValue("file -q -modified").asBool());

    melValue("file -f -new");
    EXPECT_EQ(melValue("ls -type graphAdder").asStringArray(), std::vector<std::string>{});
    // Opens without force, which works because a new scene has no unsaved changes.
    r = runMel("file -open " + melPath(file));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "") << "a file the host wrote opens without warnings";
    EXPECT_EQ(sceneLines(), before);
    EXPECT_EQ(melValue("file -q -sn").asString(), file.string());
    EXPECT_EQ(melValue("getAttr arr.label").asString(), "say \"hi\"\nback\\slash");
    EXPECT_NEAR(melValue("getAttr arr.turn").asFloat(), 33.3, 1e-9);
    EXPECT_FLOAT_EQ(melValue("getAttr add.inA").asFloat(), 0.1f);
    EXPECT_EQ(melValue("ls -sl").asStringArray(), (std::vector<std::string>{"lone", "inner"}));
    EXPECT_EQ(melValue("ls -type camera").asStringArray().size(), 4u) << "the default cameras are reused, not doubled";
    EXPECT_DOUBLE_EQ(melValue("getAttr persp.tx").asFloat(), 99.0);
    melValue("setAttr add.inB 1");
    // inA is still 0.1 from the file, so the sum is 0.1 + 1 = 1.1, and it reaches lone.tz through
    // the reopened connection.
    EXPECT_FLOAT_EQ(melValue("getAttr lone.tz").asFloat(), 1.1f) << "connections work after opening";
}

TEST_F(FilesRoundTrip, OnlyStorableWritableValuesThatDifferFromTheDefaultAreWritten)
{
    // inB is set explicitly, but to its default of 0. What counts is the value and not whether
    // someone has set it.
    melValue("createNode graphAdder -n add; setAttr add.inA 2; setAttr add.inB 0");
    // Asking for the sum makes the node compute it, so the output holds a 2 that differs from the
    // default and still must stay out of the file.
    melValue("getAttr add.sum");
    std::string text = dvhost::scene::files::sceneText("s.ma");
    EXPECT_TRUE(contains(text, "createNode graphAdder -n \"add\";\n\tsetAttr \".ia\" 2;\n")) << text;
    EXPECT_FALSE(contains(text, "\".ib\"")) << "a default value is not written";
    EXPECT_FALSE(contains(text, "\".sm\"")) << "an output is not written";
}

TEST_F(FilesRoundTrip, EveryBuiltInTypeRoundTrips)
{
    int made = 0;
    // Goes through the registry instead of a fixed list, so a built-in type added later is covered
    // without touching the test.
    for (auto* type : dvhost::scene::TypeRegistry::instance().types()) {
        // Abstract types cannot be created, and types from plug-ins are not built in. The rfind
        // from position 0 tests whether the name begins with graph.
        if (type->isAbstract() || type->plugin() || type->name().rfind("graph", 0) == 0) continue;
        // A DAG type other than transform is a shape and gets a transform of its own as parent,
        // named after the type so that the names do not clash.
        std::string create = type->isDag() && type->name() != "transform"
                                 ? "createNode transform -n holder_" + type->name() + "; createNode " + type->name() +
                                       " -p holder_" + type->name()
                                 : "createNode " + type->name();
        auto r = runMel(create);
        EXPECT_TRUE(r.ok) << create << "\n" << r.err;
        made += r.ok;
    }
    // Guards against passing with nothing tested, should the registry be empty or the filter skip
    // too much.
    EXPECT_GE(made, 2);
    saveNewAndReopen("types.ma");
}

// A lock is written after the values ("setAttr -l on"), and read back after them:
// the locked plug keeps its value and stays locked.
TEST_F(FilesRoundTrip, LocksAreSavedAndReopened)
{
    // The values are set before the locks, since a locked plug refuses setAttr. One lock is on a
    // whole compound, t, and two are on single children, ry and sx.
    melValue("createNode transform -n a; setAttr a.t 1 2 3; setAttr -l on a.t; setAttr -l on a.ry; setAttr -l on a.sx");
    const std::string text = dvhost::scene::files::sceneText("locks.ma");
    EXPECT_TRUE(contains(text, "\tsetAttr -l on \".t\";\n")) << text;
    EXPECT_TRUE(contains(text, "\tsetAttr -l on \".ry\";\n")) << text;
    fs::path file = folder / "locks.ma";
    dvhost::scene::files::saveScene(file.string());
    melValue("file -f -new");
    auto r = runMel("file -o " + melPath(file));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(melValue("getAttr a.t").asFloatArray(), (std::vector<double>{1, 2, 3}));
    // a.tx has no lock of its own; it reads as locked because its parent a.t is.
    for (const char* plug : {"a.t", "a.tx", "a.ry", "a.sx"}) EXPECT_EQ(melValue(std::string("getAttr -l ") + plug).asInt(), 1) << plug;
    // The reverse does not hold: a locked child locks neither its parent nor its siblings.
    for (const char* plug : {"a.r", "a.rx", "a.s"}) EXPECT_EQ(melValue(std::string("getAttr -l ") + plug).asInt(), 0) << plug;
    EXPECT_FALSE(runMel("setAttr a.tx 5").ok);
}

TEST_F(FilesRoundTrip, ValuesBesideAConnectedChildAreKept)
{
    melValue("createNode graphAdder -n add; setAttr add.inA 2; createNode transform -n a; createNode graphArray -n arr");
    // add.sum is 2 + 0 = 2, so a.t reads 10 2 30 once ty is driven. A writer that skipped the
    // whole compound because one child is connected would lose the 10 and the 30.
    melValue("setAttr a.t 10 20 30; setAttr a.s 2 3 4; connectAttr add.sum a.ty");
    // The same inside an array: element 1 has one driven child and reads 4 5 2, and its neighbours
    // 0 and 2 must not be affected.
    melValue("setAttr arr.pts[0] 1 2 3; setAttr arr.pts[1] 4 5 6; setAttr arr.pts[2] 7 8 9; connectAttr add.sum arr.pts[1].pz");
    // One set of expectations serves all three moments, so the values after reopening and after
    // undo are held to exactly what was there before saving.
    auto check = [&](const char* when) {
        EXPECT_EQ(melValue("getAttr a.t").asFloatArray(), (std::vector<double>{10, 2, 30})) << when;
        EXPECT_EQ(melValue("getAttr a.s").asFloatArray(), (std::vector<double>{2, 3, 4})) << when;
        EXPECT_EQ(melValue("getAttr arr.pts[0]").asFloatArray(), (std::vector<double>{1, 2, 3})) << when;
        EXPECT_EQ(melValue("getAttr arr.pts[1]").asFloatArray(), (std::vector<double>{4, 5, 2})) << when;
        EXPECT_EQ(melValue("getAttr arr.pts[2]").asFloatArray(), (std::vector<double>{7, 8, 9})) << when;
    };
    check("before saving");
    fs::path file = folder / "driven.ma";
    dvhost::scene::files::saveScene(file.string());
    melValue("file -f -new");
    auto r = runMel("file -o " + melPath(file));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "");
    check("after reopening");
    // Deleting keeps the same values for undo.
    melValue("delete a arr; undo");
    check("after undoing a delete");
}

TEST_F(FilesRoundTrip, AVeryDeepHierarchyOpensAndSaves)
{
    // Deeper than any call stack a recursive walk could take.
    constexpr int kDepth = 100000;
    std::string text = "createNode transform -n \"n0\";\n";
    for (int i = 1; i < kDepth; ++i)
        text += "createNode transform -n \"n" + std::to_string(i) + "\" -p \"n" + std::to_string(i - 1) + "\";\n";
    // A relative value goes to the node created last, so the 7 lands on n99999, the deepest one.
    text += "\tsetAttr \".tx\" 7;\n";
    fs::path deep = folder / "deep.ma", again = folder / "again.ma";
    writeFile(deep, text);
    auto r = runMel("file -o " + melPath(deep));
    ASSERT_TRUE(r.ok) << r.err;
    dvhost::scene::files::saveScene(again.string());
    std::string saved = readFile(again);
    size_t first = saved.find("createNode transform -n \"n0\";");
    // The writer puts out the whole translate, so the single .tx 7 of the input is looked for as
    // .t with 7 0 0.
    size_t last = saved.find("createNode transform -n \"n99999\" -p \"n99998\";\n\tsetAttr \".t\" -type \"double3\" 7 0 0;");
    // These checks are fatal for a reason: npos is the largest size_t, so a missing last node
    // would pass the order check below.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    size_t middle = saved.find("createNode transform -n \"n50000\" -p \"n49999\";\n");
    ASSERT_NE(middle, std::string::npos);
    EXPECT_LT(first, middle) << "parents come before their children";
    EXPECT_LT(middle, last) << "parents come before their children";
}

TEST_F(FilesRoundTrip, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    fs::path file = folder / "keep.ma";
    // Puts a file at the target beforehand, so the save has to replace an existing file and not
    // just create a new one.
    writeFile(file, "old contents\n");
    melValue("createNode graphAdder -n add");
    dvhost::scene::files::saveScene(file.string());
    EXPECT_TRUE(contains(readFile(file), "createNode graphAdder -n \"add\";"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "only the scene itself";
}

} // namespace
