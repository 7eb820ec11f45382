// The configuration reader: what a good file gives, and the file:line of
// every kind of bad one.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/BuiltinConfig.h"
#include "config/ConfigParser.h"
#include "session/SessionFormat.h"

namespace quelmar {
namespace {

// The text is parsed from memory. The path is only a label: it starts every problem line and
// becomes the configuration's origin. Relative file names in the text are joined to the folder.
ParsedConfig parse(const std::string& text, const std::string& folder = "")
{
    return parseConfig(text, "test", "/cfg/test.toml", folder);
}

TEST(ConfigParser, BuiltinDefaultBindsTheSixActionsToAnInjectSource)
{
    const ParsedConfig p = parseConfig(builtinConfigText("maya-config"), "maya-config", "<built-in>", "");
    // The streamed part runs only when the assertion fails. That matters here, because front() on
    // the empty list of a good configuration would be undefined.
    ASSERT_TRUE(p.ok()) << describeProblems(p).front();
    EXPECT_EQ(p.config.source.kind, SourceKind::Inject);
    const BindingMapSettings* map = p.config.findMap("stager_binding_map");
    ASSERT_NE(map, nullptr);
    const std::vector<std::string> expected{"3DMODE", "LOCK", "COMP3D", "VPTOGGLE", "CAMERA", "VSSMode"};
    // Stops the test on a different size, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(map->bindings.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Buttons count from 1 and the list from 0, so entry 0 must be button 1 with "3DMODE" and
        // entry 5 button 6 with "VSSMode".
        EXPECT_EQ(map->bindings[i].button, static_cast<int32_t>(i + 1));
        EXPECT_EQ(map->bindings[i].action, expected[i]);
    }
    EXPECT_EQ(builtinConfigText("other"), nullptr);
}

// A file that cannot be opened gives an empty string and no error, so callers need a check of
// their own that something was read.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares the parsed values and not the texts, so the example may carry its own comments and
// layout. Both sides go through the same parser, which is why the numbers can be compared exactly.
// When a default changes in one of the two places, the other has to follow.
TEST(Examples, TheAnnotatedConfigurationIsTheBuiltinDefault)
{
    const std::string file = std::string(QUELMAR_EXAMPLES_DIR) + "/maya-config.toml";
    const ParsedConfig example = parseConfig(readFile(file), "maya-config", file, "");
    const ParsedConfig builtin = parseConfig(builtinConfigText("maya-config"), "maya-config", "<built-in>", "");
    ASSERT_TRUE(example.ok()) << describeProblems(example).front();
    const MotionSettings& a = example.config.motion;
    const MotionSettings& b = builtin.config.motion;
    EXPECT_EQ(example.config.source.kind, builtin.config.source.kind);
    EXPECT_EQ(a.translationScale, b.translationScale);
    EXPECT_EQ(a.rotationScale, b.rotationScale);
    EXPECT_EQ(a.deadZone, b.deadZone);
    EXPECT_EQ(a.reportPeriod, b.reportPeriod);
    EXPECT_EQ(a.maxReportPeriod, b.maxReportPeriod);
    EXPECT_EQ(a.restTime, b.restTime);
    EXPECT_EQ(a.coalesce, b.coalesce);
    ASSERT_EQ(example.config.maps.size(), builtin.config.maps.size());
    const auto& x = example.config.maps[0].bindings;
    const auto& y = builtin.config.maps[0].bindings;
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_EQ(x[i].button, y[i].button);
        EXPECT_EQ(x[i].action, y[i].action);
    }
}

// One reader takes all the lines, because it carries the time of the previous event, needed for
// the order rule and for the period of axes lines.
TEST(Examples, TheRecordedSessionReadsWithoutErrors)
{
    std::istringstream text(readFile(std::string(QUELMAR_EXAMPLES_DIR) + "/orbit_session.qms"));
    SessionReader reader;
    std::string line;
    int number = 0, events = 0;
    while (std::getline(text, line)) {
        ++number;
        const SessionReader::Result r = reader.readLine(line);
        EXPECT_TRUE(r.error.empty()) << "orbit_session.qms:" << number << ": " << r.error;
        // Adds 1 for a line with an event and 0 for a blank or comment line.
        events += r.event.has_value();
    }
    // Without this an unreadable or empty file would pass, as the loop would never run.
    EXPECT_GT(events, 100);
}

// Nearly every value is written out here so that a key which is read into the wrong field, or not
// at all, shows up. The buttons stand in the text as 3 and then 1 to show that the parser sorts
// them.
TEST(ConfigParser, ReadsEveryKey)
{
    const ParsedConfig p = parse(R"(
[source]
kind = "replay"
file = "sessions/a.qms"
pace = "consumer"
record = "/abs/out.qms"

[motion]
translation_scale = 2
rotation_scale = 0.5
dead_zone = 12
report_period = 0.02
max_report_period = 0.2
rest_time = 1.5
coalesce = false

sensitivity = 3
dominant = true

[axes.ty]
invert = true
scale = 0.25
dead_zone = 40

[maps.m]
3 = "LOCK"
1 = "CAMERA"
)",
                                 "/cfg");
    ASSERT_TRUE(p.ok()) << describeProblems(p).front();
    const Config& c = p.config;
    EXPECT_EQ(c.source.kind, SourceKind::Replay);
    EXPECT_EQ(c.source.file, "/cfg/sessions/a.qms") << "relative to the configuration's folder";
    EXPECT_EQ(c.source.pace, ReplayPace::Consumer);
    // An absolute path is kept as written, although a folder is given.
    EXPECT_EQ(c.source.record, "/abs/out.qms");
    EXPECT_EQ(c.motion.translationScale, 2.0);
    EXPECT_EQ(c.motion.rotationScale, 0.5);
    EXPECT_EQ(c.motion.deadZone, 12.0);
    EXPECT_EQ(c.motion.reportPeriod, 0.02);
    EXPECT_EQ(c.motion.maxReportPeriod, 0.2);
    EXPECT_EQ(c.motion.restTime, 1.5);
    EXPECT_FALSE(c.motion.coalesce);
    // The axes are held by position, tx first: [axes.ty] lands in entry 1, and entry 0 keeps its
    // defaults because the text has no [axes.tx].
    EXPECT_TRUE(c.motion.axes[1].invert);
    EXPECT_EQ(c.motion.axes[1].scale, 0.25);
    EXPECT_EQ(c.motion.axes[1].deadZone, 40.0);
    EXPECT_EQ(c.motion.axes[0].deadZone, std::nullopt) << "an axis without its own takes the common dead zone";
    EXPECT_EQ(c.motion.sensitivity, 3.0);
    EXPECT_TRUE(c.motion.dominant);
    EXPECT_FALSE(c.motion.axes[0].invert);
    const BindingMapSettings* map = c.findMap("m");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->bindings.size(), 2u);
    EXPECT_EQ(map->bindings[0].button, 1) << "kept in button order";
    EXPECT_EQ(map->bindings[0].action, "CAMERA");
}

// Motion settings are merged key by key, maps by name. The dead zone goes from 2 to 10 while the
// scale stays 0.05, and the first map goes from buttons 1 and 2 to button 7 alone, so a text that
// wants to keep the base's buttons must list them again.
TEST(ConfigParser, OverABaseATextChangesOnlyWhatItSets)
{
    ParsedConfig base = parse(R"(
[motion]
translation_scale = 0.05
dead_zone = 2
[axes.tx]
invert = true
[maps.stager_binding_map]
1 = "3DMODE"
2 = "LOCK"
[maps.other]
4 = "CAMERA"
)");
    ASSERT_TRUE(base.ok()) << describeProblems(base).front();
    // Calls the parser directly because the helper above has no parameter for a base. The base is
    // passed by pointer and has to outlive the call.
    const ParsedConfig p = parseConfig("[motion]\ndead_zone = 10\n[maps.stager_binding_map]\n7 = \"MINE\"\n", "test",
                                       "/cfg/test.toml", "", &base.config);
    ASSERT_TRUE(p.ok()) << describeProblems(p).front();
    const Config& c = p.config;
    EXPECT_EQ(c.origin, "/cfg/test.toml");
    EXPECT_EQ(c.motion.deadZone, 10.0) << "set by the text";
    EXPECT_EQ(c.motion.translationScale, 0.05) << "kept from the base";
    EXPECT_TRUE(c.motion.axes[0].invert) << "kept from the base";
    const BindingMapSettings* map = c.findMap("stager_binding_map");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->bindings.size(), 1u) << "a map of the text replaces the base's map of that name, whole";
    EXPECT_EQ(map->bindings[0].action, "MINE");
    const BindingMapSettings* other = c.findMap("other");
    ASSERT_NE(other, nullptr) << "maps the text does not give stay";
    EXPECT_EQ(other->bindings.size(), 1u);
    // Still two maps: the new one took the place of its namesake and was not added beside it.
    EXPECT_EQ(c.maps.size(), 2u);
}

// Only the period is given here, so the maximum follows it up to 0.5. When a text states both and
// the maximum is the smaller one, as 0.01 against 0.05 in the bad cases below, it is refused
// instead.
TEST(ConfigParser, AReportPeriodAboveTheDefaultMaximumRaisesIt)
{
    const ParsedConfig p = parse("[motion]\nreport_period = 0.5\n");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.config.motion.maxReportPeriod, 0.5);
}

// One refused text. The line counts from 1, and the message is a part of the expected problem and
// not the whole of it. The struct holds bare pointers, so the strings behind them must live until
// the tests have run.
struct BadCase {
    const char* what;
    const char* text;
    int line;
    const char* message;
};

// Names of 40,000 parts, as a file of 80 kB would have: refused before the
// parser could recurse through them.
std::string dotted(size_t parts)
{
    // The first part is there before the loop, so the loop adds parts - 1 more: dotted(3) is
    // "a.a.a", and dotted(40000) is 79,999 characters long.
    std::string name = "a";
    for (size_t i = 1; i < parts; ++i)
        name += ".a";
    return name;
}
const std::string kDeepTable = "# 64 parts are fine\n[" + dotted(64) + "]\n[" + dotted(40000) + "]\n";
// Both long texts are kept at namespace scope because the cases below store only their c_str()
// pointers.
const std::string kDeepKey = "[motion]\n" + dotted(40000) + " = 1\n";

// Has no state of its own; it only gives the cases below a suite to belong to.
class BadConfig : public testing::TestWithParam<BadCase> {};

// Looks at the first problem only. A text with several mistakes would have to put the one it is
// about on the earliest line.
TEST_P(BadConfig, IsRefusedWithItsLine)
{
    const BadCase& c = GetParam();
    const ParsedConfig p = parse(c.text);
    // A parse that succeeds has no problem lines, so the test must stop here before front() is
    // used on the list.
    ASSERT_FALSE(p.ok());
    const std::vector<std::string> lines = describeProblems(p);
    const std::string expected = "/cfg/test.toml:" + std::to_string(c.line) + ": ";
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // line begins with path, line number and colon.
    EXPECT_EQ(lines.front().rfind(expected, 0), 0u) << lines.front();
    EXPECT_NE(lines.front().find(c.message), std::string::npos) << lines.front();
}

// The line is that of the offending key, with some cases worth knowing. A missing replay file is
// reported at the "kind" that needs it, an unknown axis at its table header, and a maximum below
// the period at the maximum. "1" and "01" are different keys to TOML but the same button, so a
// double binding can be found only after the keys have been turned into numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfig,
    testing::Values(
        BadCase{"syntax", "[motion\nrest_time = 1\n", 1, ""},
        BadCase{"unknown top-level key", "\ncolour = 1\n", 2, "unknown key \"colour\" in the configuration"},
        BadCase{"unknown key", "[motion]\nrest_tme = 1\n", 2, "unknown key \"rest_tme\" in [motion]"},
        BadCase{"number as string", "[motion]\nrest_time = \"long\"\n", 2, "\"rest_time\" must be a number, not a string"},
        BadCase{"negative dead zone", "[motion]\n\ndead_zone = -3\n", 3, "\"dead_zone\" is -3 but must be between 0"},
        BadCase{"zero scale", "[motion]\ntranslation_scale = 0\n", 2, "must be greater than 0"},
        BadCase{"infinite period", "[motion]\nreport_period = inf\n", 2, "\"report_period\" is inf"},
        BadCase{"maximum below period", "[motion]\nreport_period = 0.05\nmax_report_period = 0.01\n", 3,
                "is shorter than \"report_period\""},
        BadCase{"boolean as string", "[motion]\ncoalesce = \"no\"\n", 2, "\"coalesce\" must be true or false"},
        BadCase{"section not a table", "motion = 3\n", 1, "[motion] must be a table, not an integer"},
        BadCase{"unknown source kind", "[source]\nkind = \"usb\"\n", 2, "unknown source kind \"usb\""},
        BadCase{"replay without file", "[source]\nkind = \"replay\"\n", 2, "needs a session file"},
        BadCase{"unknown pace", "[source]\npace = \"fast\"\n", 2, "unknown replay pace \"fast\""},
        BadCase{"unknown axis", "[axes.tw]\ninvert = true\n", 1, "unknown axis \"tw\""},
        BadCase{"invert as integer", "[axes.tx]\ninvert = 1\n", 2, "\"invert\" must be true or false"},
        BadCase{"negative axis scale", "[axes.rz]\nscale = -1\n", 2, "\"scale\" is -1"},
        BadCase{"negative axis dead zone", "[axes.rz]\ndead_zone = -1\n", 2, "\"dead_zone\" is -1"},
        BadCase{"zero sensitivity", "[motion]\nsensitivity = 0\n", 2, "\"sensitivity\" must be greater than 0"},
        BadCase{"dominant as string", "[motion]\ndominant = \"yes\"\n", 2, "\"dominant\" must be true or false"},
        BadCase{"button zero", "[maps.m]\n0 = \"LOCK\"\n", 2, "button \"0\" is not a positive integer"},
        BadCase{"button word", "[maps.m]\n\nx = \"LOCK\"\n", 3, "button \"x\" is not a positive integer"},
        BadCase{"button negative", "[maps.m]\n\"-1\" = \"LOCK\"\n", 2, "button \"-1\" is not a positive integer"},
        BadCase{"button fraction", "[maps.m]\n\"1.5\" = \"LOCK\"\n", 2, "button \"1.5\" is not a positive integer"},
        BadCase{"button too large", "[maps.m]\n99999999999 = \"LOCK\"\n", 2, "is not a positive integer"},
        BadCase{"action not a string", "[maps.m]\n1 = 5\n", 2, "\"1\" must be a string, not an integer"},
        BadCase{"empty action", "[maps.m]\n1 = \"\"\n", 2, "bound to an empty name"},
        BadCase{"button bound twice", "[maps.m]\n1 = \"A\"\n01 = \"B\"\n", 3, "button 1 is bound twice"},
        BadCase{"deeply dotted table", kDeepTable.c_str(), 3, "more than 64 dotted parts"},
        BadCase{"deeply dotted key", kDeepKey.c_str(), 2, "more than 64 dotted parts"}),
    [](const testing::TestParamInfo<BadCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, and each
        // name must be unique: "button zero" becomes "button_zero". Two cases whose texts differ
        // only in punctuation would clash. The cast is needed because isalnum is undefined for
        // negative char values.
        std::string name = param.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// A bad button, a negative time and an unknown key in two sections all come back from one call, so
// the parser goes on after a problem. The order is that of the lines in the text, whichever
// section is read first.
TEST(ConfigParser, ReportsEveryProblemInLineOrder)
{
    const ParsedConfig p = parse("[maps.m]\nx = \"A\"\n[motion]\nrest_time = -1\nwhat = 2\n");
    const std::vector<std::string> lines = describeProblems(p);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("/cfg/test.toml:2:", 0), 0u);
    EXPECT_EQ(lines[1].rfind("/cfg/test.toml:4:", 0), 0u);
    EXPECT_EQ(lines[2].rfind("/cfg/test.toml:5:", 0), 0u);
}

} // namespace
} // namespace quelmar
