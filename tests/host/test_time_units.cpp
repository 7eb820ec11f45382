// The time unit (currentUnit -t, MTime::uiUnit) and the current time: a change of
// unit keeps the moment, a new scene starts at frame 1, scene files carry the unit,
// and time attributes hold seconds that MEL and files show in the unit.
#include <maya/MDataBlock.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MTime.h>

#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;

// A node with a time attribute (default 2 seconds) and an output that compute
// makes from it through MDataHandle::asTime: the time in film frames.
struct Clock : MPxNode {
    static inline MObject time, frames;
    static void* creator() { return new Clock; }
    static MStatus initialize()
    {
        MFnUnitAttribute unit;
        time = unit.create("clockTime", "ct", MTime(2.0, MTime::kSeconds));
        MFnNumericAttribute number;
        frames = number.create("filmFrames", "ff", MFnNumericData::kDouble);
        number.setWritable(false);
        addAttribute(time);
        addAttribute(frames);
        return attributeAffects(time, frames);
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override
    {
        if (plug != frames) return MStatus::kUnknownParameter;
        const MTime t = data.inputValue(time).asTime();
        if (t.unit() != MTime::uiUnit()) return MStatus::kFailure;
        MDataHandle out = data.outputValue(frames);
        out.set(t.as(MTime::kFilm));
        out.setClean();
        return MStatus::kSuccess;
    }
};

class TimeUnits : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        // The unit is process-wide: every test starts, and leaves, at the default.
        MTime::setUIUnit(MTime::kFilm);
        melValue("currentTime 1");
    }
    void TearDown() override
    {
        MTime::setUIUnit(MTime::kFilm);
        FilesTest::TearDown();
    }
    static double now() { return melValue("currentTime -q").asFloat(); }
    static void registerClock()
    {
        static bool done = [] {
            std::string error;
            EXPECT_TRUE(dvhost::scene::TypeRegistry::instance().addPlugin(
                {"timeClock", 0x7f0b1, Clock::creator, Clock::initialize, MPxNode::kDependNode, "", nullptr}, &error))
                << error;
            return true;
        }();
        (void)done;
    }
    static double get(const std::string& plug) { return melValue("getAttr " + plug).asFloat(); }
};

// Frame 24 of film is one second: each row is that second counted in the unit.
TEST_F(TimeUnits, ChangingTheUnitKeepsTheMoment)
{
    struct Row {
        const char* name;
        MTime::Unit unit;
        double frames;
    } rows[] = {{"film", MTime::kFilm, 24},    {"game", MTime::kGames, 15},       {"pal", MTime::kPALFrame, 25},
                {"ntsc", MTime::kNTSCFrame, 30}, {"show", MTime::kShowScan, 48},  {"palf", MTime::kPALField, 50},
                {"ntscf", MTime::kNTSCField, 60}, {"sec", MTime::kSeconds, 1},    {"millisec", MTime::kMilliseconds, 1000},
                {"min", MTime::kMinutes, 1.0 / 60}, {"hour", MTime::kHours, 1.0 / 3600}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MTime::setUIUnit(MTime::kFilm);
        melValue("currentTime 24");
        melValue(std::string("currentUnit -t ") + row.name);
        EXPECT_EQ(MTime::uiUnit(), row.unit);
        EXPECT_EQ(melValue("currentUnit -q -t").asString(), row.name);
        EXPECT_NEAR(now(), row.frames, 1e-9 * row.frames);
        // A time made without a unit is in the new one.
        EXPECT_EQ(MTime(2.0).unit(), row.unit);
    }
}

TEST_F(TimeUnits, AnUnknownUnitIsRefusedAndChangesNothing)
{
    melValue("currentUnit -t ntsc; currentTime 7");
    for (const char* bad : {"currentUnit -t fps", "currentUnit -t \"\"", "currentUnit -t Film"}) {
        SCOPED_TRACE(bad);
        auto r = runMel(bad);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(contains(r.err, "is no time unit")) << r.err;
        EXPECT_EQ(MTime::uiUnit(), MTime::kNTSCFrame);
        EXPECT_EQ(now(), 7);
    }
}

TEST_F(TimeUnits, ANewSceneStartsAtFrameOneInTheUnitInUse)
{
    melValue("currentUnit -t pal; currentTime 40");
    melValue("file -f -new");
    EXPECT_EQ(now(), 1);
    EXPECT_EQ(MTime::uiUnit(), MTime::kPALFrame);
}

TEST_F(TimeUnits, ScenesSaveTheUnitAndOpeningOneSetsIt)
{
    fs::path saved = folder / "saved.ma";
    melValue("currentUnit -t ntsc; file -rename " + melPath(saved) + "; file -save");
    EXPECT_TRUE(contains(readFile(saved), "currentUnit -l centimeter -a degree -t ntsc;\n")) << readFile(saved);

    fs::path written = folder / "show.ma";
    writeFile(written, "currentUnit -l centimeter -a degree -t show;\ncreateNode transform -n \"a\";\n");
    melValue("currentTime 9; file -f -o " + melPath(written));
    EXPECT_EQ(MTime::uiUnit(), MTime::kShowScan);
    EXPECT_EQ(now(), 1);

    writeFile(written, "currentUnit -t fortnight;\n");
    auto r = runMel("file -f -o " + melPath(written));
    EXPECT_TRUE(contains(r.err, "unknown time unit \"fortnight\"")) << r.err;
    EXPECT_EQ(MTime::uiUnit(), MTime::kShowScan);
}

// A time attribute holds seconds: MEL shows and takes them in the unit in use,
// a change of unit changes only what is shown, and files write the unit's numbers.
TEST_F(TimeUnits, TimeAttributesShowTheirSecondsInTheUnit)
{
    registerClock();
    melValue("createNode timeClock -n clock");
    MPlug held = MFnDependencyNode(graphtest::nodeNamed("clock")).findPlug("clockTime");
    // The default, 2 seconds: 48 film frames, 60 ntsc frames, 2000 milliseconds.
    struct Row {
        const char* unit;
        double shown;
    } defaults[] = {{"film", 48}, {"ntsc", 60}, {"millisec", 2000}, {"min", 2.0 / 60}};
    for (const Row& row : defaults) {
        melValue(std::string("currentUnit -t ") + row.unit);
        EXPECT_NEAR(get("clock.ct"), row.shown, 1e-9 * row.shown) << row.unit;
        EXPECT_DOUBLE_EQ(held.asDouble(), 2.0) << row.unit;
    }
    // 12 film frames are half a second: 12.5 pal frames; compute makes 12 film frames of it.
    melValue("currentUnit -t film; setAttr clock.ct 12");
    EXPECT_DOUBLE_EQ(held.asDouble(), 0.5);
    melValue("currentUnit -t pal");
    EXPECT_DOUBLE_EQ(get("clock.ct"), 12.5);
    EXPECT_DOUBLE_EQ(get("clock.ff"), 12);
    // Through the plug: 0.5 s is 12.5 pal frames; 36 film frames stored are 1.5 s.
    EXPECT_EQ(held.asMTime().unit(), MTime::kPALFrame);
    EXPECT_DOUBLE_EQ(held.asMTime().value(), 12.5);
    ASSERT_TRUE(held.setValue(MTime(36.0, MTime::kFilm)));
    EXPECT_DOUBLE_EQ(held.asDouble(), 1.5);
    ASSERT_TRUE(held.setValue(MTime(0.5, MTime::kSeconds)));

    fs::path saved = folder / "clock.ma";
    melValue("file -rename " + melPath(saved) + "; file -save");
    EXPECT_TRUE(contains(readFile(saved), "\tsetAttr \".ct\" 12.5;\n")) << readFile(saved);
    melValue("currentUnit -t film; file -f -o " + melPath(saved));
    EXPECT_EQ(MTime::uiUnit(), MTime::kPALFrame);
    EXPECT_DOUBLE_EQ(MFnDependencyNode(graphtest::nodeNamed("clock")).findPlug("clockTime").asDouble(), 0.5);
    // A file in another unit: its 15 ntsc frames are half a second too.
    writeFile(saved, "currentUnit -t ntsc;\ncreateNode timeClock -n \"clock\";\n\tsetAttr \".ct\" 15;\n");
    melValue("file -f -o " + melPath(saved));
    EXPECT_DOUBLE_EQ(MFnDependencyNode(graphtest::nodeNamed("clock")).findPlug("clockTime").asDouble(), 0.5);
}

} // namespace
