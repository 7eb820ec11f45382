// Files as the real host writes them: the flags it puts on its statements, the
// "select -ne" blocks that set values on nodes a file did not create, and the
// units its header names. Each fixture is a small scene written by hand.
#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;

// Opens text in the style the real host writes and reads the result back with MEL queries, next to
// the warnings the open gave. Reading a file carries state from one statement to the next: the
// node that relative values such as ".tx" go to, and the units that numbers are in. The tests
// change that state halfway through a file and check which values are affected. They also check
// that a known flag takes its argument with it, so that the argument is not mistaken for the plug.
class FilesHostForms : public FilesTest {
protected:
    // Opens the text as a file; the error stream of the open.
    std::string open(const std::string& text)
    {
        // The name host.ma is part of every warning the tests expect.
        fs::path file = folder / "host.ma";
        writeFile(file, text);
        auto r = runMel("file -f -o " + melPath(file));
        // Not fatal, so the caller still gets the error stream and can show it in its own checks.
        EXPECT_TRUE(r.ok) << r.err;
        return r.err;
    }
    // Runs a MEL query and copies its array result into a vector of doubles, which compares
    // directly with a literal list.
    static std::vector<double> floats(const std::string& mel)
    {
        std::vector<double> out;
        for (const auto& v : melValue(mel).asFloatArray()) out.push_back(v);
        return out;
    }
};

TEST_F(FilesHostForms, SelectNoExpandRetargetsTheRelativeValuesAfterIt)
{
    // The target moves from b, the node created last, to persp, then to a, then to nothing. persp
    // is one of the default cameras and is not created by this text, so select -ne is the only way
    // its value can arrive.
    std::string err = open("createNode transform -n \"a\";\n"
                           "createNode transform -n \"b\";\n"
                           "\tsetAttr \".tx\" 1;\n"
                           "select -ne :persp;\n"
                           "\tsetAttr \".ro\" 2;\n"
                           "select -ne a;\n"
                           "\tsetAttr \".sx\" 4;\n"
                           "select -ne :noSuchNode;\n"
                           "\tsetAttr \".sy\" 9;\n");
    EXPECT_EQ(melValue("getAttr persp.ro").asInt(), 2);
    EXPECT_EQ(melValue("getAttr a.sx").asFloat(), 4.0);
    EXPECT_EQ(melValue("getAttr b.tx").asFloat(), 1.0);
    for (const char* node : {"a", "b", "persp"}) {
        EXPECT_EQ(melValue(std::string("getAttr ") + node + ".sy").asFloat(), 1.0) << node << ": a value after an unknown node lands nowhere";
        if (std::string(node) != "persp") {
            EXPECT_EQ(melValue(std::string("getAttr ") + node + ".ro").asInt(), 0) << node;
        }
    }
    // b was created last, so a value meant for a would end up here if select -ne were ignored.
    EXPECT_EQ(melValue("getAttr b.sx").asFloat(), 1.0);
    EXPECT_TRUE(contains(err, "// Warning: host.ma:8: no node named \":noSuchNode\"; the values after it are skipped //")) << err;
    EXPECT_FALSE(contains(err, "host.ma:9")) << "the skipped values are skipped quietly\n" << err;
    EXPECT_EQ(melValue("ls -sl").asStringArray(), std::vector<std::string>{}) << "-ne names a node; it selects nothing";
}

TEST_F(FilesHostForms, TheRealHostsFlagsAreAcceptedAndUnknownOnesWarnAndAreIgnored)
{
    std::string err = open("requires maya \"2024\";\n"
                           "fileInfo \"application\" \"maya\";\n"
                           "createNode transform -s -n \"persp\";\n"
                           "\trename -uid \"8F1C2A4B-0000-0000-0000-000000000001\";\n"
                           "\tsetAttr -k off \".v\";\n"
                           "createNode transform -n \"a\" -ss;\n"
                           "\tsetAttr -l on -k on \".tx\" 5;\n"
                           "\tsetAttr -cb on \".ty\" 6;\n"
                           "\tsetAttr -av -ch 3 \".tz\" 7;\n"
                           "\tsetAttr -keyable on -lock off \".sx\" 2;\n"
                           "\tsetAttr -sticky 1 \".sz\" 3;\n"
                           "createNode transform -zz -name \"b\" -parent \"a\";\n"
                           "createNode graphArray -n \"arr\";\n"
                           "\tsetAttr -s 2 \".pts\";\n"
                           "connectAttr \"a.t\" \"arr.pts\" -na;\n"
                           "connectAttr \"b.t\" \"arr.pts\" -nextAvailable;\n"
                           "connectAttr -f -l on \"a.tx\" \"b.ty\";\n");
    // The value of tx comes in the same statement as -l on, so the lock must not keep its own
    // statement from storing the 5.
    EXPECT_EQ(floats("getAttr a.t"), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(melValue("getAttr a.sx").asFloat(), 2.0);
    // -zz has no argument, so ignoring it leaves the rest of the statement intact, and b is still
    // created under a.
    EXPECT_EQ(melValue("ls -l b").asStringArray(), std::vector<std::string>{"|a|b"});
    // Both connections name arr.pts without an index. -na and its long form each take the next
    // free element, so a.t goes to element 0 and b.t to element 1.
    EXPECT_EQ(melValue("listConnections -p on -s on arr.pts[0]").asStringArray(), std::vector<std::string>{"a.translate"});
    EXPECT_EQ(melValue("listConnections -p on -s on arr.pts[1]").asStringArray(), std::vector<std::string>{"b.translate"});
    // b.ty is not set anywhere in the text; the 5 comes from a.tx through the last connection.
    EXPECT_EQ(melValue("getAttr b.ty").asFloat(), 5.0);
    // "-sticky" is no flag of setAttr: its argument is read as the plug, so the statement warns too.
    EXPECT_TRUE(contains(err, "// Warning: host.ma:11: setAttr: unknown flag \"-sticky\"; ignored //")) << err;
    EXPECT_TRUE(contains(err, "// Warning: host.ma:12: createNode: unknown flag \"-zz\"; ignored //")) << err;
    // With the 1 after -sticky taken as the plug, the value 3 does not reach .sz, which keeps its
    // default of 1.
    EXPECT_EQ(melValue("getAttr a.sz").asFloat(), 1.0);
    for (int line : {3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17})
        EXPECT_FALSE(contains(err, "host.ma:" + std::to_string(line) + ":")) << line << "\n" << err;
}

TEST_F(FilesHostForms, CurrentUnitConvertsTheLengthsAndAnglesThatFollow)
{
    std::string err = open("currentUnit -l millimeter -a radian -t film;\n"
                           "createNode transform -n \"u\";\n"
                           "\tsetAttr \".t\" -type \"double3\" 10 -20 35;\n"
                           "\tsetAttr \".r\" -type \"double3\" 1.5707963267948966 0 -0.5235987755982988;\n"
                           "\tsetAttr \".s\" -type \"double3\" 2 2 2;\n"
                           "\tsetAttr \".rp\" -type \"double3\" 5 0 0;\n"
                           "currentUnit -l meter -a degree;\n"
                           "createNode transform -n \"v\";\n"
                           "\tsetAttr \".tx\" 1.5;\n"
                           "\tsetAttr \".rx\" 45;\n"
                           "createNode camera -n \"vShape\" -p \"v\";\n"
                           "\tsetAttr \".coi\" 2;\n"
                           "\tsetAttr \".fl\" 50;\n"
                           "currentUnit -l inch;\n"
                           "createNode transform -n \"w\";\n"
                           "\tsetAttr \".ty\" 2;\n"
                           "\tsetAttr \".rz\" 30;\n"
                           "currentUnit -l parsec;\n"
                           "\tsetAttr \".tz\" 1;\n");
    // 10 mm = 1 cm; pi/2 rad = 90 degrees; scale has no unit; 1.5 m = 150 cm; 2 in = 5.08 cm.
    auto t = floats("getAttr u.t");
    // Fatal, because the next lines index the three elements.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0], 1.0, 1e-12);
    EXPECT_NEAR(t[1], -2.0, 1e-12);
    EXPECT_NEAR(t[2], 3.5, 1e-12);
    EXPECT_NEAR(melValue("getAttr u.rx").asFloat(), 90.0, 1e-9);
    // -0.5235987755982988 is minus pi / 6, which is -30 degrees.
    EXPECT_NEAR(melValue("getAttr u.rz").asFloat(), -30.0, 1e-9);
    EXPECT_EQ(floats("getAttr u.s"), (std::vector<double>{2, 2, 2}));
    // A rotate pivot is a length as well: 5 mm is 0.5 cm.
    EXPECT_NEAR(melValue("getAttr u.rpx").asFloat(), 0.5, 1e-12);
    EXPECT_NEAR(melValue("getAttr v.tx").asFloat(), 150.0, 1e-9);
    EXPECT_NEAR(melValue("getAttr v.rx").asFloat(), 45.0, 1e-9);
    // The centre of interest is a distance and follows the unit, 2 m to 200 cm, whereas the focal
    // length two lines further in the text does not.
    EXPECT_NEAR(melValue("getAttr vShape.coi").asFloat(), 200.0, 1e-9);
    EXPECT_NEAR(melValue("getAttr vShape.fl").asFloat(), 50.0, 1e-9) << "a focal length is in millimetres in every unit";
    EXPECT_NEAR(melValue("getAttr w.ty").asFloat(), 5.08, 1e-9);
    EXPECT_NEAR(melValue("getAttr w.rz").asFloat(), 30.0, 1e-9) << "the angle unit stays degrees";
    EXPECT_NEAR(melValue("getAttr w.tz").asFloat(), 2.54, 1e-9) << "an unknown unit leaves the one before";
    EXPECT_TRUE(contains(err, "// Warning: host.ma:18: currentUnit: unknown linear unit \"parsec\"")) << err;
}

} // namespace
