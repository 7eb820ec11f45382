// The session line format: what each line reads as, why a bad one is
// refused, the order rule, and that what is written reads back the same.

#include <gtest/gtest.h>

#include "session/SessionFormat.h"

namespace quelmar {
namespace {

// All lines go through one reader, so their times must not fall from one to the next.
TEST(SessionFormat, ReadsEachKindOfEvent)
{
    SessionReader r;
    // Returns a default event when there is none. The expectations above it have already recorded
    // the failure, and the test can go on without reading an empty optional.
    auto read = [&](const char* line) {
        const SessionReader::Result result = r.readLine(line);
        EXPECT_TRUE(result.error.empty()) << line << ": " << result.error;
        EXPECT_TRUE(result.event.has_value()) << line;
        return result.event.value_or(SourceEvent{});
    };
    SourceEvent e = read("0.5 axes 1 -2 3.5 0 0 6");
    EXPECT_EQ(e.kind, SourceEventKind::Axes);
    EXPECT_EQ(e.time, 0.5);
    EXPECT_EQ(e.axes, (std::array<double, 6>{1, -2, 3.5, 0, 0, 6}));
    EXPECT_EQ(e.period, 0.0) << "the first axes line has no previous one to measure from";

    // Tabs separate fields as well as spaces do, space at the start is skipped, and the rest of
    // the line from # on is ignored. The quaternion has length 1, since 0.36 + 0.64 = 1; otherwise
    // the line would be refused.
    e = read("\t0.75\tpose 1 2 3 0 0 0.6 0.8   # comment");
    EXPECT_EQ(e.kind, SourceEventKind::Pose);
    EXPECT_EQ(e.pose.tz, 3.0);
    EXPECT_EQ(e.pose.qw, 0.8);

    // The carriage return is what std::getline leaves behind from a file with Windows line ends.
    // It must not become part of the button number.
    e = read("1 press 3\r");
    EXPECT_EQ(e.kind, SourceEventKind::Press);
    EXPECT_EQ(e.value, 3);
    EXPECT_EQ(read("1 release 3").kind, SourceEventKind::Release);
    EXPECT_EQ(read("1 reset").kind, SourceEventKind::Reset);
    EXPECT_EQ(read("1 undo").kind, SourceEventKind::UndoEntry);
    EXPECT_EQ(read("1 disconnect").kind, SourceEventKind::Disconnected);
    e = read("2 code 7");
    EXPECT_EQ(e.kind, SourceEventKind::Code);
    EXPECT_EQ(e.value, 7);
}

// A line without an event is not always a refused one. Callers have to look at the error to tell
// the two apart.
TEST(SessionFormat, BlankAndCommentLinesHaveNoEvent)
{
    SessionReader r;
    for (const char* line : {"", "   ", "# a comment", "  \t# indented comment", "\r"}) {
        const SessionReader::Result result = r.readLine(line);
        EXPECT_FALSE(result.event.has_value()) << line;
        EXPECT_TRUE(result.error.empty()) << line;
    }
}

// The press at 1.01 lies between the two axes lines and must not count: the period is 1.02 - 1.0 =
// 0.02 and not 0.01.
TEST(SessionFormat, AxesLinesCoverTheTimeSinceThePreviousOne)
{
    SessionReader r;
    r.readLine("1.0 axes 1 0 0 0 0 0");
    r.readLine("1.01 press 1");
    const SessionReader::Result second = r.readLine("1.02 axes 1 0 0 0 0 0");
    EXPECT_NEAR(second.event->period, 0.02, 1e-12);
    // The seventh value is the period. It wins over the time that has passed, which is only 0.01
    // here.
    const SessionReader::Result explicitPeriod = r.readLine("1.03 axes 1 0 0 0 0 0 0.5");
    EXPECT_EQ(explicitPeriod.event->period, 0.5) << "a stated period is kept";
}

// The message is a part of the expected reason and need not be all of it.
struct BadLine {
    const char* line;
    const char* message;
};

class BadSessionLine : public testing::TestWithParam<BadLine> {};

// Each line gets a new reader, so no earlier time can be the cause of the refusal.
TEST_P(BadSessionLine, IsRefusedWithAReason)
{
    SessionReader r;
    const SessionReader::Result result = r.readLine(GetParam().line);
    EXPECT_FALSE(result.event.has_value());
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
}

// A number must fill its whole field, so "2x" is refused and not read as 2. The quaternion 1 0 0 1
// has a length of about 1.41. The value -1000001 appears as -1e+06 because the message shows six
// significant digits. In the last line the two unprintable bytes show up as question marks, which
// keeps raw input out of the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSessionLine,
    testing::Values(BadLine{"reset", "needs a time and an event"},
                    BadLine{"x reset", "time \"x\" is not a number"},
                    BadLine{"-1 reset", "time \"-1\""},
                    BadLine{"nan reset", "time \"nan\""},
                    BadLine{"1 jump", "unknown event \"jump\""},
                    BadLine{"1 axes 1 2 3", "axes takes 6 or 7 values, not 3"},
                    BadLine{"1 axes 1 2 3 4 5 inf", "\"inf\" is not a finite number"},
                    BadLine{"1 axes 1 2 3 4 5 6 -0.1", "period \"-0.1\""},
                    BadLine{"1 axes 1 2 3 4 5 2e158", "axis rz 2e+158 is beyond what a controller sends"},
                    BadLine{"1 axes -1000001 0 0 0 0 0", "axis tx -1e+06"},
                    BadLine{"1 pose 0 0 0 0 0 0", "pose takes 7 values, not 6"},
                    BadLine{"1 pose 0 0 0 1 0 0 1", "not a unit quaternion"},
                    BadLine{"1 press", "press takes 1 values, not 0"},
                    BadLine{"1 press 0", "button \"0\" is not a positive integer"},
                    BadLine{"1 release 2x", "button \"2x\""},
                    BadLine{"1 reset now", "reset takes 0 values, not 1"},
                    BadLine{"1 code 4", "carries a payload or is stop"},
                    BadLine{"1 code 2", "carries a payload or is stop"},
                    BadLine{"1 code seven", "is not an integer"},
                    BadLine{"1 \x01\xff garbage", "unknown event \"??\""}));

// Only a smaller time is refused, so several events may share one moment, as a press and a reset
// do above.
TEST(SessionFormat, TimeNeverGoesBack)
{
    SessionReader r;
    EXPECT_TRUE(r.readLine("2 reset").event);
    EXPECT_TRUE(r.readLine("2 undo").event) << "equal times are fine";
    const SessionReader::Result back = r.readLine("1.5 reset");
    EXPECT_FALSE(back.event);
    EXPECT_NE(back.error.find("before the previous event"), std::string::npos);
    EXPECT_TRUE(r.readLine("3 reset").event) << "a refused line does not move the clock";
}

TEST(SessionFormat, WrittenLinesReadBackTheSame)
{
    std::vector<SourceEvent> events(7);
    events[0].kind = SourceEventKind::Axes;
    // Mixes large, tiny and negative values, because they are compared exactly below: the writer
    // has to give enough digits for each to come back as the same double.
    events[0].axes = {1.25, -350, 0, 1e-7, 2, -3};
    events[0].period = 0.016;
    events[1].kind = SourceEventKind::Pose;
    // Must be a unit quaternion, or the reader would refuse the line that was just written.
    events[1].pose = {0.1, -0.2, 0.3, 0.0, 0.6, 0.0, 0.8};
    events[2].kind = SourceEventKind::Press;
    events[2].value = 12;
    events[3].kind = SourceEventKind::Release;
    events[3].value = 12;
    events[4].kind = SourceEventKind::Reset;
    events[5].kind = SourceEventKind::Code;
    events[5].value = 7;
    events[6].kind = SourceEventKind::Disconnected;
    SessionReader r;
    double t = 0;
    for (SourceEvent& e : events) {
        // The step of 0.125 is exact in binary, so the sums carry no rounding error. The times
        // have to rise because a single reader takes all the lines.
        e.time = t += 0.125;
        const std::string line = formatSessionLine(e);
        const SessionReader::Result back = r.readLine(line);
        ASSERT_TRUE(back.event) << line << ": " << back.error;
        EXPECT_EQ(back.event->kind, e.kind) << line;
        EXPECT_EQ(back.event->time, e.time) << line;
        EXPECT_EQ(back.event->axes, e.axes) << line;
        EXPECT_EQ(back.event->value, e.value) << line;
        EXPECT_EQ(back.event->pose.qy, e.pose.qy) << line;
        // The axes event comes first and has no earlier one to measure from, so its 0.016 can come
        // back only if the writer puts the period on the line.
        EXPECT_EQ(back.event->period, e.period) << line;
    }
    EXPECT_EQ(formatSessionLine(SourceEvent{SourceEventKind::Connected}), "") << "not part of a session";
}

} // namespace
} // namespace quelmar
