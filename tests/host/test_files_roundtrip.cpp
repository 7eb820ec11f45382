// Saving and reopening scenes.
#include <unistd.h>

#include "scene/NodeType.h"
#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;

class FilesRoundTrip : public FilesTest {};

TEST_F(FilesRoundTrip, ASavedSceneReopensToTheSameScene)
{
    melValue("createNode graphAdder -n add; createNode graphArray -n arr; createNode transform -n holder");
    melValue("createNode transform -n inner -p holder; createNode transform -n lone");
    melValue("setAttr add.inA 0.1; setAttr add.inB -2e-7; setAttr arr.pts[0:1] 1 2 3 4.5 5.5 6.5; setAttr arr.pts[5] 7 8 9");
    melValue("setAttr arr.label -type \"string\" \"say \\\"hi\\\"\\nback\\\\slash\"; setAttr arr.turn 33.3");
    melValue("setAttr arr.xform -type \"matrix\" 2 0 0 0 0 2 0 0 0 0 2 0 1 2 3 1");
    melValue("setAttr holder.t -type double3 1 2 3; setAttr persp.tx 99");
    melValue("connectAttr add.sum inner.ty; connectAttr add.sum lone.tz; select -r lone inner");
    auto before = sceneLines();
    fs::path file = folder / "scene.ma";
    auto r = runMel("file -rename " + melPath(file) + "; file -save -type \"mayaAscii\"");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_FALSE(melValue("file -q -modified").asBool());

    melValue("file -f -new");
    EXPECT_EQ(melValue("ls -type graphAdder").asStringArray(), std::vector<std::string>{});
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
    EXPECT_FLOAT_EQ(melValue("getAttr lone.tz").asFloat(), 1.1f) << "connections work after opening";
}

TEST_F(FilesRoundTrip, OnlyStorableWritableValuesThatDifferFromTheDefaultAreWritten)
{
    melValue("createNode graphAdder -n add; setAttr add.inA 2; setAttr add.inB 0");
    melValue("getAttr add.sum");
    std::string text = dvhost::scene::files::sceneText("s.ma");
    EXPECT_TRUE(contains(text, "createNode graphAdder -n \"add\";\n\tsetAttr \".ia\" 2;\n")) << text;
    EXPECT_FALSE(contains(text, "\".ib\"")) << "a default value is not written";
    EXPECT_FALSE(contains(text, "\".sm\"")) << "an output is not written";
}

TEST_F(FilesRoundTrip, EveryBuiltInTypeRoundTrips)
{
    int made = 0;
    for (auto* type : dvhost::scene::TypeRegistry::instance().types()) {
        if (type->isAbstract() || type->plugin() || type->name().rfind("graph", 0) == 0) continue;
        std::string create = type->isDag() && type->name() != "transform"
                                 ? "createNode transform -n holder_" + type->name() + "; createNode " + type->name() +
                                       " -p holder_" + type->name()
                                 : "createNode " + type->name();
        auto r = runMel(create);
        EXPECT_TRUE(r.ok) << create << "\n" << r.err;
        made += r.ok;
    }
    EXPECT_GE(made, 2);
    auto before = sceneLines();
    fs::path file = folder / "types.ma";
    dvhost::scene::files::saveScene(file.string());
    melValue("file -f -new");
    auto r = runMel("file -o " + melPath(file));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(sceneLines(), before);
}

TEST_F(FilesRoundTrip, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    fs::path file = folder / "keep.ma";
    writeFile(file, "old contents\n");
    melValue("createNode graphAdder -n add");
    dvhost::scene::files::saveScene(file.string());
    EXPECT_TRUE(contains(readFile(file), "createNode graphAdder -n \"add\";"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "only the scene itself";
}

} // namespace
