// playblast and plotChannels follow the scene through idle passes: frames every
// N passes, one film at the end through whatever ffmpeg the PATH finds (a
// stand-in script here, so the test knows exactly what it was asked), and
// channel samples at every pass.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/ChannelPlot.h"
#include "render/Recordings.h"
#include "render_test_support.h"

namespace {

using rendertest::mel;
using rendertest::melOk;

// Reads a file whole, PNG bytes included. A file that cannot be opened gives an empty string
// rather than an error, so a missing file shows up in the caller's comparison.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets PATH for the test and puts the old one back.
class PathScope {
public:
    explicit PathScope(const std::string& path) : m_had(std::getenv("PATH") != nullptr)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may stop being valid once the variable changes.
        if (m_had) m_old = std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
    }
    ~PathScope()
    {
        // A PATH that was unset is unset again; setting it to an empty string would leave a
        // different environment for the next test.
        if (m_had) setenv("PATH", m_old.c_str(), 1);
        else unsetenv("PATH");
    }

private:
    bool m_had;
    std::string m_old;
};

// Adds to the fixture a cleanup of open recordings and a scripted ffmpeg whose arguments can be
// read back. A test puts the folder from fakeFfmpeg on the PATH, runs playblast to its finish,
// then calls ffmpegArgs.
class RecordingTest : public rendertest::RenderTest {
protected:
    // Each -finish runs only if its -q gives a non-empty answer, as finishing with nothing open is
    // an error. A PathScope local to the test body is already gone here, so a leftover playblast
    // finishes with the original PATH.
    void TearDown() override
    {
        // A failed test must not leave a recording running into the next one.
        mel("if (`playblast -q` != \"\") playblast -finish; if (`plotChannels -q` != \"\") plotChannels -finish;");
        // The base class deletes the folder, so this comes last: finishing a recording may still
        // write files into it.
        rendertest::RenderTest::TearDown();
    }

    // A stand-in ffmpeg in its own folder: records its arguments, one per line,
    // then runs `body` (sh).
    std::string fakeFfmpeg(const std::string& body)
    {
        std::filesystem::create_directory(file("bin"));
        const std::string script = file("bin/ffmpeg");
        // The temporary stream closes at the end of the statement, so the script is complete
        // before anything runs it. With PATH reduced to this folder, `body` can rely only on what
        // the shell has built in, such as echo and exit. Each run overwrites ffmpeg.args.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << file("ffmpeg.args")
                              << "'\n" << body << "\n";
        // A newly written file has no execute permission, and without it the script could not be
        // run as ffmpeg.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return file("bin");
    }

    // Gives the arguments of the latest ffmpeg run in order, one per line of the file. If the
    // script was not run, the list is empty.
    std::vector<std::string> ffmpegArgs()
    {
        std::vector<std::string> args;
        std::istringstream in(readText(file("ffmpeg.args")));
        for (std::string line; std::getline(in, line);) args.push_back(line);
        return args;
    }
};

TEST_F(RecordingTest, PlayblastWritesAFrameEveryNPassesAndSaysWhenThereIsNoFfmpeg)
{
    // An empty folder as the whole PATH hides any ffmpeg installed on the machine.
    std::filesystem::create_directory(file("empty"));
    PathScope path(file("empty"));
    melOk("polyCube -n box -w 4 -h 4 -d 4;");
    melOk("playblast -f \"" + file("take") + "\" -every 2 -w 64 -h 48;");
    EXPECT_TRUE(std::filesystem::exists(file("take.0001.png"))) << "the first frame is written at once";
    // Seven passes at every second one: frames 2, 3 and 4 after the first.
    melOk("for ($i = 0; $i < 7; $i++) { move -r 2 0 0 box; idle; }");
    // The command runs under its own capture instead of through mel(), which returns neither the
    // result value nor the normal output, and both are checked here.
    dvhost::messages::Capture capture;
    dvhost::mel::ExecResult r = dvhost::mel::execute("playblast -finish");
    ASSERT_TRUE(r.ok) << capture.err();
    // Without a film the result is the number of frames: one at the start, then one at passes 2, 4
    // and 6, with pass 7 adding none. When a film is made, the result is its path instead.
    EXPECT_EQ(r.result.asInt(), 4);
    EXPECT_EQ(capture.out(), "playblast: ffmpeg is not on the PATH, so no MP4 was made; the frames are " +
                                 file("take.0001.png") + " to " + file("take.0004.png") + "\n");
    EXPECT_TRUE(std::filesystem::exists(file("take.0004.png")));
    EXPECT_FALSE(std::filesystem::exists(file("take.0005.png")));
    // Each pass moves the box by 2 before idling, so frame 1 shows it at x 0 and frame 2, taken at
    // the second pass, at x 4.
    EXPECT_NE(readText(file("take.0001.png")), readText(file("take.0002.png"))) << "the box moved between frames";
    melOk("idle -n 4;");
    EXPECT_FALSE(std::filesystem::exists(file("take.0005.png"))) << "a finished playblast records nothing more";
}

TEST_F(RecordingTest, PlayblastHandsItsFramesToFfmpeg)
{
    // The empty loop leaves the last argument in $last. That is where the film is to be written,
    // so the script puts a known text there.
    PathScope path(fakeFfmpeg("for last; do :; done; echo film > \"$last\""));
    // Without -every, each pass gives a frame: the first at the start and two from idle -n 2 make
    // the three that ffmpeg is told to read.
    melOk("playblast -f \"" + file("take") + "\" -w 64 -h 48 -fps 12; idle -n 2;");
    dvhost::messages::Capture capture;
    dvhost::mel::ExecResult r = dvhost::mel::execute("playblast -finish");
    ASSERT_TRUE(r.ok) << capture.err();
    EXPECT_EQ(r.result.asString(), file("take.mp4"));
    EXPECT_EQ(readText(file("take.mp4")), "film\n");
    const std::vector<std::string> args = ffmpegArgs();
    // Returns the argument following a flag. The bound i + 1 keeps a flag in last place from
    // reading past the end, and "(missing)" makes a failed comparison readable.
    auto after = [&](const std::string& flag) {
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == flag) return args[i + 1];
        return std::string("(missing)");
    };
    EXPECT_EQ(after("-framerate"), "12");
    EXPECT_EQ(after("-i"), file("take") + ".%04d.png");
    EXPECT_EQ(after("-frames:v"), "3") << "only this playblast's three frames";
    EXPECT_EQ(after("-start_number"), "1");
    // Nothing of the film's temporary name is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        EXPECT_EQ(entry.path().filename().string().find(".encoding"), std::string::npos) << entry.path();
}

TEST_F(RecordingTest, FailingFfmpegIsReportedAndLeavesNoFilm)
{
    // The script writes part of a film before failing, so the test covers removing an unfinished
    // output as well as passing on ffmpeg's status and error text.
    PathScope path(fakeFfmpeg("for last; do :; done; echo half > \"$last\"; echo 'Unknown encoder' >&2; exit 1"));
    melOk("playblast -f \"" + file("take") + "\" -w 16 -h 16;");
    const rendertest::MelRun r = mel("playblast -finish");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "// Error: line 1: playblast: cannot make \"" + file("take.mp4") + "\": " + file("bin/ffmpeg") +
                         " failed (status 1): Unknown encoder //\n");
    EXPECT_FALSE(std::filesystem::exists(file("take.mp4")));
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        EXPECT_EQ(entry.path().filename().string().find(".encoding"), std::string::npos) << entry.path();
}

TEST_F(RecordingTest, PlayblastRefusesBadCallsAndStopsWhenItsCameraGoes)
{
    const std::string take = "\"" + file("take") + "\"";
    struct Case {
        std::string call;
        std::string message;
    };
    // The -finish case needs no recording open, and the others must not start one, or the next
    // call would be refused for that reason instead. The missing folder is noticed at the start
    // because the first frame is written at once.
    const Case refused[] = {
        {"playblast -finish", "nothing is being recorded; start with \"playblast -f PREFIX\""},
        {"playblast -f " + take + " -every 0", "-every must be from 1 to 1000000, not 0"},
        {"playblast -f " + take + " -w 100000", "-width must be from 1 to 16384, not 100000"},
        {"playblast -f \"" + file("missing/take") + "\"",
         "cannot write \"" + file("missing/take.0001.png") + "\": No such file or directory"},
        {"playblast -w 10", "give -file PREFIX to start, or -finish to end"},
    };
    for (const Case& c : refused) {
        const rendertest::MelRun r = mel(c.call);
        EXPECT_FALSE(r.ok) << c.call;
        EXPECT_EQ(r.err, "// Error: line 1: playblast: " + c.message + " //\n") << c.call;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder()));

    melOk("createNode transform -n shot; createNode camera -p shot;");
    melOk("playblast -f " + take + " -w 16 -h 16 -camera shot;");
    const rendertest::MelRun twice = mel("playblast -f " + take);
    // The refused second start leaves the first recording running, which the frame count below
    // relies on.
    EXPECT_EQ(twice.err, "// Error: line 1: playblast: already recording to " + file("take") +
                             "; end it with \"playblast -finish\" //\n");
    melOk("idle; delete shot;");
    // The deletion is noticed at the next pass, not by the delete itself. The two frames are the
    // one at the start and the one from the idle before it.
    const rendertest::MelRun pass = mel("idle");
    EXPECT_EQ(pass.err, "// Error: playblast: the camera has been deleted; stopped after 2 frames (" + file("take") +
                            ".*.png) //\n");
    dvhost::messages::Capture quiet;
    EXPECT_EQ(dvhost::mel::execute("playblast -q").result.asString(), "");
}

TEST_F(RecordingTest, PlotChannelsSamplesEveryPassInShownUnits)
{
    melOk("polyCube -n box;");
    const std::string plot = file("plot.png"), csv = file("plot.csv");
    // The attributes are given in mixed forms, box.tx and box.rotateY; the header below shows both
    // under their long names.
    melOk("plotChannels -f \"" + plot + "\" -csv \"" + csv + "\" -w 320 -h 200 box.tx box.rotateY;");
    // The values are set before idle so that the pass samples them: with $i at 2, the row holds 3
    // and 60.
    melOk("for ($i = 1; $i <= 3; $i++) { setAttr box.tx ($i * 1.5); setAttr box.ry ($i * 30); idle; }");
    melOk("plotChannels -finish;");
    std::istringstream lines(readText(csv));
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header, "time,box.translateX,box.rotateY");
    // The first sample at the start, then one per pass with that pass's values;
    // rotateY in degrees as getAttr shows it.
    const double expected[][2] = {{0, 0}, {1.5, 30}, {3, 60}, {4.5, 90}};
    // Starting below zero lets the first row's time of 0 pass the check that time does not run
    // backwards.
    double lastTime = -1;
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
        double time = 0, tx = 0, ry = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &time, &tx, &ry), 3) << line;
        // Stops the test before a surplus row could index past the four expected pairs.
        ASSERT_LT(rows, 4);
        if (rows == 0) {
            EXPECT_EQ(time, 0.0);
        }
        EXPECT_GE(time, lastTime);
        lastTime = time;
        EXPECT_NEAR(tx, expected[rows][0], 1e-9) << line;
        EXPECT_NEAR(ry, expected[rows][1], 1e-9) << line;
    }
    EXPECT_EQ(rows, 4);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(readText(plot).substr(1, 3), "PNG");
    melOk("idle -n 3;");
    EXPECT_EQ(rows, 4);
}

TEST_F(RecordingTest, PlotChannelsLeavesGapsForADeletedNode)
{
    melOk("polyCube -n box; polyCube -n other;");
    const std::string csv = file("plot.csv");
    // The compound box.translate becomes three channels, so two names give four columns after the
    // time.
    melOk("plotChannels -f \"" + file("plot.png") + "\" -csv \"" + csv + "\" box.translate other.ty;");
    melOk("idle; delete box; setAttr other.ty 2; idle; plotChannels -finish;");
    std::istringstream lines(readText(csv));
    std::vector<std::string> rows;
    // The time depends on how fast the test runs, so each row is kept from its first comma on.
    for (std::string line; std::getline(lines, line);) rows.push_back(line.substr(line.find(',')));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], ",box.translateX,box.translateY,box.translateZ,other.translateY");
    EXPECT_EQ(rows[1], ",0,0,0,0");
    EXPECT_EQ(rows[2], ",0,0,0,0");
    // The deleted box leaves its three fields empty while other.ty is still sampled; the columns
    // keep their places.
    EXPECT_EQ(rows[3], ",,,,2");
}

TEST_F(RecordingTest, PlotChannelsRefusesBadCalls)
{
    melOk("polyCube -n box;");
    const std::string plot = "\"" + file("plot.png") + "\"";
    struct Case {
        std::string call;
        std::string message;
    };
    // The unknown attribute and the matrix are separate cases: the first does not exist, while the
    // second exists but has no single number to plot.
    const Case refused[] = {
        {"plotChannels -finish", "nothing is being recorded; start with \"plotChannels -f FILE.png ATTRIBUTE...\""},
        {"plotChannels -f " + plot, "name the attributes to plot"},
        {"plotChannels -f " + plot + " box.nothing", "node \"box\" has no attribute \"nothing\""},
        {"plotChannels -f " + plot + " box.worldMatrix", "box.worldMatrix is not a number and cannot be plotted"},
        {"plotChannels -f " + plot + " -h 0 box.tx", "-height must be from 1 to 16384, not 0"},
        {"plotChannels -f " + plot + " -csv \"" + file("missing/plot.csv") + "\" box.tx",
         "cannot write \"" + file("missing/plot.csv") + "\": No such file or directory"},
    };
    for (const Case& c : refused) {
        const rendertest::MelRun r = mel(c.call);
        EXPECT_FALSE(r.ok) << c.call;
        EXPECT_EQ(r.err, "// Error: line 1: plotChannels: " + c.message + " //\n") << c.call;
    }
    dvhost::messages::Capture quiet;
    EXPECT_EQ(dvhost::mel::execute("plotChannels -q").result.asString(), "") << "no refused call starts recording";
}

// Quitting while recording writes what was recorded, as -finish would.
TEST_F(RecordingTest, ShutdownFinishesOpenRecordings)
{
    std::filesystem::create_directory(file("empty"));
    PathScope path(file("empty"));
    melOk("polyCube -n box;");
    melOk("plotChannels -f \"" + file("plot.png") + "\" -csv \"" + file("plot.csv") + "\" box.tx;");
    melOk("playblast -f \"" + file("take") + "\" -w 16 -h 16;");
    melOk("setAttr box.tx 5; idle;");
    dvhost::messages::Capture capture;
    // Called directly rather than through MEL. The playblast is finished before the plot, although
    // the plot was started first, and the expected output depends on that order.
    dvhost::render::finishRecordings();
    EXPECT_EQ(capture.out(), "playblast: ffmpeg is not on the PATH, so no MP4 was made; the frames are " +
                                 file("take.0001.png") + " to " + file("take.0002.png") + "\nplotChannels: wrote " +
                                 file("plot.png") + "\n");
    std::istringstream lines(readText(file("plot.csv")));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 3u) << "the header, the first sample and the pass's";
    EXPECT_EQ(rows[1], "0,0");
    // Only the first sample has a fixed time, 0, so this row is compared from its comma on.
    EXPECT_EQ(rows[2].substr(rows[2].find(',')), ",5");
    EXPECT_EQ(dvhost::mel::execute("plotChannels -q").result.asString(), "");
    EXPECT_EQ(dvhost::mel::execute("playblast -q").result.asString(), "");
}

// Ticks are multiples of the step that lie within the range, not steps counted from its low end:
// -3 to 7 with step 2 starts at -2 and stops at 6, because 8 is outside.
TEST(ChannelPlotTicks, RoundStepsInsideTheRange)
{
    struct Case {
        double low, high;
        int wanted;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 1, 5, {0, 0.2, 0.4, 0.6, 0.8, 1.0}},       // step 0.2
        {0.013, 0.087, 4, {0.02, 0.04, 0.06, 0.08}},  // rough 0.0185 -> 0.02
        {-3, 7, 5, {-2, 0, 2, 4, 6}},                 // rough 2 -> 2
        {0, 34.3, 4, {0, 10, 20, 30}},                // rough 8.6 -> 10
        {5, 5, 4, {}},                                // no range, no ticks
    };
    for (const Case& c : cases) {
        const std::vector<double> ticks = dvhost::render::niceTicks(c.low, c.high, c.wanted);
        // The sizes must agree before the loop, which indexes both lists with one counter.
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << ".." << c.high;
        for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12);
    }
}

} // namespace
