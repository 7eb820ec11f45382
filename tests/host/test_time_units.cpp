// The time unit (currentUnit -t, MTime::uiUnit) and the current time: a change of
// unit keeps the moment, a new scene starts at frame 1, scene files carry the unit.
#include <maya/MTime.h>

#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;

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

} // namespace
