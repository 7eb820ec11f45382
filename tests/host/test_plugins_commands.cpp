// Running plug-in commands: results, failures, syntax checks, nested MEL and
// MGlobal::executeCommand's result conversions.
#include <gtest/gtest.h>

#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

#include <string>
#include <vector>

#include "mel/Value.h"
#include "plugin_test_support.h"
#include "plugins/SyntaxCheck.h"

namespace {

using dvhost::mel::Type;
using dvhost::mel::Value;
using dvtest::melValue;
using dvtest::runMel;

// find gives npos only when the text is absent, so an empty part counts as contained.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Loads testCounter anew before each test. The tests that expect a counter value of 0, no live
// instances or an empty undo queue rely on starting from that state, and within one test the
// counter keeps its value from command to command.
class PluginCommandsTest : public dvtest::HostServicesTest {
protected:
    void SetUp() override
    {
        HostServicesTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so a plug-in that does not load
        // shows up here and not as a row of unknown commands.
        ASSERT_TRUE(runMel("loadPlugin testCounter").ok);
    }
};

struct ResultCase {
    const char* command;
    Value expected;
};

class PluginCommandResults : public PluginCommandsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(PluginCommandResults, WhatDoItSetsIsTheMelResult)
{
    const ResultCase& c = GetParam();
    auto r = runMel(c.command);
    ASSERT_TRUE(r.ok) << r.err;
    // Type and display text are compared separately, so a result that merely prints like the
    // expected one, but has another type, still fails.
    EXPECT_EQ(r.result.type(), c.expected.type()) << c.command;
    EXPECT_EQ(r.result.display(), c.expected.display()) << c.command;
}

// A bool result is expected as the int 1. The quoted "b c" must stay one word, giving an array of
// two strings and not three. In the last case testExec has testResult set 42 inside it, yet the
// outer command must answer 0.
INSTANTIATE_TEST_SUITE_P(Cases, PluginCommandResults,
                         ::testing::Values(ResultCase{"testResult int", Value(42)},
                                           ResultCase{"testResult double", Value(2.5)},
                                           ResultCase{"testResult bool", Value(1)},
                                           ResultCase{"testResult string", Value("text")},
                                           ResultCase{"testResult append a \"b c\"",
                                                      Value(std::vector<std::string>{"a", "b c"})},
                                           ResultCase{"testResult none", Value()},
                                           // The nested command's result stays its own.
                                           ResultCase{"testExec testResult int", Value(0)}));

TEST_F(PluginCommandsTest, FailingDoItIsAMelErrorAndTheInstanceIsDeleted)
{
    auto r = runMel("testFail");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "testFail: command failed: (kInvalidParameter): Invalid parameter")) << r.err;
    // Zero live instances shows that the failed command object was freed, and the empty queue
    // below that it was not kept for undo.
    EXPECT_EQ(melValue("testCounterLive").asInt(), 0);
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u);

    MString result = "untouched";
    // Holds the messages of the second failure, whose text is not checked here.
    dvhost::messages::Capture quiet;
    // The caller gets the general kFailure, not the kInvalidParameter that the command itself
    // returned, and the result variable keeps its old value.
    EXPECT_EQ(MGlobal::executeCommand("testFail", result), MStatus::kFailure);
    EXPECT_EQ(result, "untouched");
}

// No exception crosses the API: what a plug-in's doIt throws ends as its MEL error.
TEST_F(PluginCommandsTest, ADoItThatThrowsIsAMelErrorAndTheInstanceIsDeleted)
{
    auto r = runMel("testFail throw");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "testFail: command failed: it threw: boom")) << r.err;
    EXPECT_EQ(melValue("testCounterLive").asInt(), 0);
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u);
}

struct SyntaxRefusal {
    const char* command;
    // Only the middle of the message; the test puts the command name before it and the usage line
    // after it.
    const char* problem;
};

class PluginCommandSyntax : public PluginCommandsTest, public ::testing::WithParamInterface<SyntaxRefusal> {};

TEST_P(PluginCommandSyntax, WordsNotFittingTheSyntaxAreRefusedBeforeDoIt)
{
    const SyntaxRefusal& c = GetParam();
    auto r = runMel(c.command);
    EXPECT_FALSE(r.ok) << c.command;
    EXPECT_TRUE(contains(r.err, std::string("testCounter: ") + c.problem +
                                    "; usage: testCounter [-b/-by INT] [-fu/-failUndo]"))
        << r.err;
    // The counter still at 0 shows that doIt did not run; had 1.5 been cut to 1, for example, the
    // value would have moved.
    EXPECT_EQ(melValue("testCounterValue").asInt(), 0) << c.command;
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginCommandSyntax,
                         ::testing::Values(SyntaxRefusal{"testCounter -by", "flag \"-by\" needs 1 argument"},
                                           SyntaxRefusal{"testCounter -by x", "flag \"-by\": \"x\" is not an int"},
                                           SyntaxRefusal{"testCounter -by 1.5", "flag \"-by\": \"1.5\" is not an int"},
                                           SyntaxRefusal{"testCounter -nope", "unknown flag \"-nope\""},
                                           SyntaxRefusal{"testCounter extra", "takes at most 0 arguments, got 1"}));

TEST_F(PluginCommandsTest, NegativeNumbersAreArgumentsNotFlags)
{
    // The word after -by is taken as its value although it starts with a dash. The next line adds
    // to the same counter through the short name: -4 + 6 = 2.
    EXPECT_EQ(melValue("testCounter -by -4").asInt(), -4);
    EXPECT_EQ(melValue("testCounter -b 6").asInt(), 2);
}

TEST_F(PluginCommandsTest, KeptOnTheUndoQueueOnlyWhenRecordingAndUndoable)
{
    auto& queue = dvhost::undo::UndoQueue::instance();
    // The last argument turns undo recording on. With it off nothing can undo the command later,
    // so its instance must be gone once the call returns.
    ASSERT_EQ(MGlobal::executeCommand("testCounter", false, false), MStatus::kSuccess);
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(melValue("testCounterLive").asInt(), 0);
    ASSERT_EQ(MGlobal::executeCommand("testCounter", false, true), MStatus::kSuccess);
    EXPECT_EQ(queue.size(), 1u);
    // The queue needs the instance for a later undo, so exactly one stays alive.
    EXPECT_EQ(melValue("testCounterLive").asInt(), 1);
    ASSERT_EQ(MGlobal::executeCommand("testCounterValue", false, true), MStatus::kSuccess); // not undoable
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.labels(), std::vector<std::string>{"testCounter"});
}

TEST_F(PluginCommandsTest, ExecuteCommandConvertsOrRefusesTheResult)
{
    dvhost::messages::Capture capture;
    // Start values that differ from the expected results, so a call that succeeds without writing
    // its variable is noticed.
    int i = -1;
    double d = -1;
    MString s = "untouched";
    MStringArray a;
    EXPECT_EQ(MGlobal::executeCommand("testResult int", i), MStatus::kSuccess);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(MGlobal::executeCommand("testResult double", d), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(d, 2.5);
    // A double asked for as an int is not refused: 2.5 arrives as 2.
    EXPECT_EQ(MGlobal::executeCommand("testResult double", i), MStatus::kSuccess);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(MGlobal::executeCommand("testResult string", s), MStatus::kSuccess);
    EXPECT_EQ(s, "text");
    EXPECT_EQ(MGlobal::executeCommand("testResult append x y", a), MStatus::kSuccess);
    ASSERT_EQ(a.length(), 2u);
    EXPECT_EQ(a[1], "y");
    // A single value becomes an array of one string, replacing the two elements left from the call
    // before.
    EXPECT_EQ(MGlobal::executeCommand("testResult int", a), MStatus::kSuccess);
    ASSERT_EQ(a.length(), 1u);
    EXPECT_EQ(a[0], "42");

    // Results that do not convert fail and leave the variable alone.
    i = -1;
    s = "untouched";
    EXPECT_EQ(MGlobal::executeCommand("testResult string", i), MStatus::kInvalidParameter);
    EXPECT_EQ(MGlobal::executeCommand("testResult none", i), MStatus::kInvalidParameter);
    // The conversion does not work the other way: even an array of one string is refused as a
    // string.
    EXPECT_EQ(MGlobal::executeCommand("testResult append x", s), MStatus::kInvalidParameter);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(s, "untouched");
    EXPECT_TRUE(contains(capture.err(), "MGlobal::executeCommand: the result of \"testResult string\" is a string, "
                                        "not an int"))
        << capture.err();
    // A command that cannot run gives kFailure, while one that ran but whose result does not fit
    // gives kInvalidParameter.
    EXPECT_EQ(MGlobal::executeCommand("noSuchCommandAnywhere", i), MStatus::kFailure);
}

TEST_F(PluginCommandsTest, SettingAResultOutsideAnyCommandIsReported)
{
    dvhost::messages::Capture capture;
    MPxCommand::setResult(3);
    // Comparing the whole text also shows that nothing else was reported.
    EXPECT_EQ(capture.err(), "// Error: MPxCommand::setResult: no command is running; the result was not set //\n");
}

// The syntax rules on their own.
struct SyntaxCase {
    const char* what;
    std::vector<std::string> words;
    std::string problem; // "" when the words fit
};

// One required int argument, with the maximum raised to 2, which leaves room for an optional
// second argument of no declared type. The flags cover one value, two values, a boolean and an
// unsigned int.
MSyntax sampleSyntax()
{
    MSyntax s;
    s.addFlag("-n", "-name", MSyntax::kString);
    s.addFlag("-p", "-position", MSyntax::kDouble, MSyntax::kDouble);
    s.addFlag("-on", "-enabled", MSyntax::kBoolean);
    s.addFlag("-c", "-count", MSyntax::kUnsigned);
    s.addArg(MSyntax::kLong);
    s.setMaxArgs(2);
    return s;
}

class SyntaxRules : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(SyntaxRules, ChecksFlagsArgumentsAndCounts)
{
    const SyntaxCase& c = GetParam();
    EXPECT_EQ(dvhost::plugins::checkSyntax(sampleSyntax(), c.words), c.problem) << c.what;
}

// Flags take their values before arguments are counted. In the second case -n takes x, 3 is the
// argument, and -position takes 1 and -2.5. In "missing argument" -n uses up x, leaving 0
// arguments. After -c the word -1 is refused as a value of the wrong type, not as an unknown flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyntaxRules,
    ::testing::Values(
        SyntaxCase{"required argument", {"3"}, ""},
        SyntaxCase{"flags before and after", {"-n", "x", "3", "-position", "1", "-2.5"}, ""},
        SyntaxCase{"untyped second argument", {"3", "anything"}, ""},
        SyntaxCase{"boolean words", {"-on", "off", "-enabled", "yes", "1"}, ""},
        SyntaxCase{"negative number argument", {"-7"}, ""},
        SyntaxCase{"missing argument", {"-n", "x"}, "needs 1 argument, got 0"},
        SyntaxCase{"too many", {"1", "2", "3"}, "takes at most 2 arguments, got 3"},
        SyntaxCase{"typed argument", {"x"}, "argument 1: \"x\" is not an int"},
        SyntaxCase{"flag short of values", {"1", "-p", "1"}, "flag \"-p\" needs 2 arguments"},
        SyntaxCase{"flag value type", {"1", "-p", "1", "up"}, "flag \"-p\": \"up\" is not a number"},
        SyntaxCase{"unsigned", {"1", "-c", "-1"}, "flag \"-c\": \"-1\" is not an unsigned int"},
        SyntaxCase{"boolean", {"1", "-on", "maybe"}, "flag \"-on\": \"maybe\" is not a boolean"},
        SyntaxCase{"unknown flag", {"1", "-x"}, "unknown flag \"-x\""}));

TEST(SyntaxDeclaration, UsageLineShowsFlagsAndArguments)
{
    // Flags appear in the order they were added; the required argument stands bare, and the
    // optional untyped one is shown as [WORD].
    EXPECT_EQ(dvhost::plugins::syntaxUsage("cmd", sampleSyntax()),
              "cmd [-n/-name STRING] [-p/-position NUMBER NUMBER] [-on/-enabled BOOL] [-c/-count UINT] INT [WORD]");
}

// The first call must succeed, since the next three collide with its names. A taken name gives
// kFailure, a malformed declaration kInvalidParameter.
TEST(SyntaxDeclaration, AddFlagRefusesBadAndTakenNames)
{
    MSyntax s;
    EXPECT_EQ(s.addFlag("-a", "-alpha"), MStatus::kSuccess);
    EXPECT_EQ(s.addFlag("-a", "-another"), MStatus::kFailure);
    EXPECT_EQ(s.addFlag("-b", "-alpha"), MStatus::kFailure);
    EXPECT_EQ(s.addFlag("a", "alpha"), MStatus::kFailure); // without the dash: the same names
    // With its dash this name would be -1, which the syntax cases above read as a number.
    EXPECT_EQ(s.addFlag("1", "-beta"), MStatus::kInvalidParameter);
    EXPECT_EQ(s.addFlag("-b", "-be ta"), MStatus::kInvalidParameter);
    EXPECT_EQ(s.addFlag("--b", "-beta"), MStatus::kInvalidParameter);
    // A flag declared to take no value cannot have a second value type after it.
    EXPECT_EQ(s.addFlag("-b", "-beta", MSyntax::kNoArg, MSyntax::kLong), MStatus::kInvalidParameter);
    EXPECT_EQ(s.addArg(MSyntax::kNoArg), MStatus::kInvalidParameter);
    // Just the first flag is there, so the refused calls left nothing behind.
    EXPECT_EQ(s.flags().size(), 1u);
    EXPECT_TRUE(s.args().empty());
}

} // namespace
