// The built-in language commands: strings, math, arrays, eval and source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "test_mel_support.h"

using meltest::ScriptCase;

namespace {

// One fixture serves each of the script tables in this file. A row is a script with the text it
// should print and the error it should report, and it runs as a test of its own.
class MelBuiltin : public testing::TestWithParam<ScriptCase> {};

TEST_P(MelBuiltin, PrintsWhatItShould)
{
    const ScriptCase& c = GetParam();
    // Both streams are compared in full. A row that gives no error text therefore also demands
    // that the script reports nothing, and a failing script must not print more than its row says.
    const meltest::Outcome r = meltest::run(c.script);
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
}

// String positions count from 1 and include the end: 2 to 3 of "hello" is "el". An end past the
// text is cut to its length, an end before the start gives "", but a start of 0 is an error.
// tokenize drops empty pieces, so "a,b,,c" counts 3, and it replaces what the buffer held. The
// gmatch results are ints and add up: 1 + 1 + 0 = 2. MatchLongText doubles "ab" until it reaches
// 262144 characters, which a matcher that recurses for each character might not survive; taking
// out the first "b" leaves 262143.
const ScriptCase kStrings[] = {
    {"Substring", R"(print (substring("hello", 2, 3) + "|" + substring("hello", 4, 99) + "|" + substring("hello", 3, 2) + "|");)",
     "el|lo||"},
    {"SubstringStartBelowOne", R"(print (substring("hello", 0, 2));)",
     "", "// Error: line 1: substring: the start index must be 1 or more, not 0. //\n"},
    {"TokenizeFillsTheBuffer",
     R"({ string $parts[] = {"old"}; int $n = tokenize("a,b,,c", ",", $parts); print ($n + ":" + stringArrayToString($parts, "/")); })",
     "3:a/b/c"},
    {"TokenizeOnWhitespace", "{ string $p[]; int $n = `tokenize \"  one  two\tthree \" $p`; print ($n + \" \" + $p[2]); }", "3 three"},
    {"TokenizeReturnsAnArray", R"({ string $p[] = tokenize("x y"); print (size($p)); })", "2"},
    {"TokenizeNeedsAStringArrayVariable", R"({ int $p[]; tokenize("a b", $p); })", "",
     "// Error: line 1: tokenize: the last argument must be a string array variable, not int[]. //\n"},
    {"TokenizeBufferMustBeAVariable", R"(tokenize("a b", {"x"});)", "", "// Error: line 1: tokenize: argument 2 must be a variable. //\n"},
    {"Strcmp", R"(print (strcmp("a", "b") + " " + strcmp("b", "b") + " " + strcmp("c", "b"));)", "-1 0 1"},
    {"Gmatch", R"(print (gmatch("pCube12", "pCube*") + gmatch("pCube1", "p?ube[0-9]") + gmatch("nurbs", "pCube*"));)", "2"},
    {"Match", R"(print (match("[0-9]+", "pCube123x") + "|" + match("^z", "abc") + "|");)", "123||"},
    {"MatchBadPattern", R"(match("(", "x");)", "",
     "// Error: line 1: match: invalid regular expression \"(\": Unmatched ( or \\(. //\n"},
    {"MatchRefusesBackReferences", R"(match("(a)\\1", "aa");)", "",
     "// Error: line 1: match: back-references (\\1) are not supported in \"(a)\\1\". //\n"},
    {"MatchLongText",
     R"({ string $s = "ab"; while (size($s) < 200000) $s += $s; print (size(match("(a|b)*", $s)) + " " + size(substitute("b", $s, "")));})",
     "262144 262143"},
    {"SubstituteReplacesTheFirstMatchLiterally", R"(print (substitute("o", "foo boo", "$0&"));)", "f$0&o boo"},
    {"StringArrays", R"({ string $a[] = stringToStringArray("a|b||c", "|"); print (size($a) + stringArrayToString($a, "-")); })", "3a-b-c"},
    {"CaseAndStrip", R"(print (toupper("Ab1") + tolower("Ab1") + "[" + strip("  x y \n") + "]");)", "AB1ab1[x y]"},
    {"StartsAndEndsWith", R"(print (startsWith("dravelin", "drav") + endsWith("dravelin", "lin") + startsWith("a", "ab"));)", "2"},
    {"SizeOfAString", R"(print (size("four") + size({1, 2, 3})); )", "7"},
    {"SizeOfANumber", "size(3);", "", "// Error: line 1: size: expects an array or a string, not int. //\n"},
};
// The prefix has to be unique among the instantiations of MelBuiltin, since it is what keeps the
// test names of the tables apart.
INSTANTIATE_TEST_SUITE_P(Strings, MelBuiltin, testing::ValuesIn(kStrings),
                         meltest::caseName<ScriptCase>);

// min and max hand back an int when given ints, so 3 prints without a fraction. After clear,
// writing element 1 grows the array again, and its size is 2 and not 1. exists gives 1 + 1 + 0 for
// a procedure, a command and an unknown name. eval joins its arguments into one text before
// running it, so "size" and "({1, 2})" become a call that returns 2, and a variable it creates
// inside a procedure is global. A warning goes to the error stream without stopping the script,
// unlike error.
const ScriptCase kMathAndArrays[] = {
    {"Abs", "print (abs(-3) + \" \" + abs(-2.5) + \" \" + abs(<<-1, 2, -3>>));", "3 2.5 1 2 3"},
    {"FloorCeil", "print (floor(2.7) + \" \" + ceil(2.1) + \" \" + floor(-0.5));", "2 3 -1"},
    {"SqrtPow", "print (sqrt(16) + \" \" + pow(2, 10) + \" \" + pow(4, 0.5));", "4 1024 2"},
    {"SqrtOfANegative", "sqrt(-1);", "", "// Error: line 1: sqrt: the argument must not be negative (-1). //\n"},
    {"MinMaxKeepInts", "print (min(3, 7) + \" \" + max(3, 7.5) + \" \" + whatIs(\"min\"));", "3 7.5 Command"},
    {"Sort", R"({ string $s[] = sort({"pear", "apple", "fig"}); int $i[] = sort({3, -1, 2}); print (stringArrayToString($s, ",") + " " + $i[0]); })",
     "apple,fig,pear -1"},
    {"SortNeedsAnArray", "sort(3);", "", "// Error: line 1: sort: argument 1 must be an array, not int. //\n"},
    {"Clear", "{ int $a[] = {1, 2}; clear($a); $a[1] = 5; print (size($a)); }", "2"},
    {"ExistsAndWhatIs",
     "global proc mel_b_known() {} print (exists(\"mel_b_known\") + exists(\"print\") + exists(\"mel_b_unknown\") + \" \" + whatIs(\"mel_b_known\") + \" / \" + whatIs(\"mel_b_unknown\"));",
     "2 Mel procedure entered interactively. / Unknown"},
    {"EvalReturnsItsResult", "{ int $r = `eval \"2 * 21\"`; string $joined = eval(\"size\", \"({1, 2})\"); print ($r + \" \" + $joined); }",
     "42 2"},
    {"EvalRunsInTheGlobalScope", "proc mel_b_evalSets() { eval \"$mel_b_fromEval = 3\"; } mel_b_evalSets; print $mel_b_fromEval;", "3"},
    {"WarningGoesOn", "warning \"careful\"; print \"on\";", "on", "// Warning: careful //\n"},
    {"ErrorMessageIsTheText", "error (\"bad \" + 1);", "", "// Error: line 1: bad 1 //\n"},
    {"PrintTakesOneValue", "print 1 2;", "", "// Error: line 1: print: Expected 1 argument, got 2. Usage: print VALUE //\n"},
};
INSTANTIATE_TEST_SUITE_P(MathAndArrays, MelBuiltin, testing::ValuesIn(kMathAndArrays),
                         meltest::caseName<ScriptCase>);

// Angles in radians; each expected value worked out by hand.
const ScriptCase kScriptMath[] = {
    {"Trigonometry", "print (sin(deg_to_rad(30)) + \" \" + cos(deg_to_rad(60)) + \" \" + tan(deg_to_rad(45)));", "0.5 0.5 1"},
    {"Atan2TakesYThenX", "print (rad_to_deg(atan2(1, -1)) + \" \" + rad_to_deg(atan2(-1, 1)));", "135 -45"},
    {"HypotExpLog", "print (hypot(3, 4) + \" \" + exp(1) + \" \" + log(exp(2)));", "5 2.718282 2"},
    {"LogOfZero", "log(0);", "", "// Error: line 1: log: the argument must be greater than 0 (0). //\n"},
    {"SignTruncFloor", "print (sign(-2.5) + \" \" + sign(0) + \" \" + sign(3) + \" \" + trunc(-2.7) + \" \" + floor(-2.7));",
     "-1 0 1 -2 -3"},
    {"ClampTakesTheBoundsFirst", "print (clamp(0, 10, 12) + \" \" + clamp(0, 10, -1) + \" \" + clamp(0, 10, 5.5));", "10 0 5.5"},
    {"ClampWithCrossedBounds", "clamp(10, 0, 5);", "",
     "// Error: line 1: clamp: the lower bound 10 is above the upper bound 0. //\n"},
    {"FmodKeepsTheSignOfTheDividend", "print (fmod(7.5, 2) + \" \" + fmod(-7.5, 2));", "1.5 -1.5"},
    {"FmodByZero", "fmod(1, 0);", "", "// Error: line 1: fmod: the divisor must not be 0. //\n"},
    {"VectorLengthAndDirection", "print (mag(<<3, 4, 12>>) + \" \" + unit(<<0, 3, 4>>) + \" \" + unit(<<0, 0, 0>>));",
     "13 0 0.6 0.8 0 0 0"},
    {"CrossFollowsTheRightHand", "print (cross(<<1, 0, 0>>, <<0, 1, 0>>) + \" \" + cross(<<0, 1, 0>>, <<1, 0, 0>>));", "0 0 1 0 0 -1"},
    {"Dot", "print (dot(<<1, 2, 3>>, <<4, -5, 6>>));", "12"},
    {"VectorCommandsNeedVectors", "mag(3);", "", "// Error: line 1: mag: argument 1 must be a vector, not int. //\n"},
    {"ThreeNumbersMakeAVector", "{ float $t[] = {1.5, -2, 4}; vector $v = $t; print ($v.y + \" \" + mag($v - <<1.5, -2, 0>>)); }",
     "-2 4"},
    {"TwoNumbersDoNot", "{ float $t[] = {1, 2}; vector $v = $t; }", "",
     "// Error: line 1: Cannot convert data of type float[] to type vector. //\n"},
};
// These rows compare printed text and not numbers, so they also rest on how print rounds: exp(1)
// has to appear as 2.718282, and the sine of 30 degrees as plain 0.5.
INSTANTIATE_TEST_SUITE_P(ScriptMath, MelBuiltin, testing::ValuesIn(kScriptMath), meltest::caseName<ScriptCase>);

// substituteAllString takes its search text literally, so "." matches dots alone, and goes on
// after each replacement: "aaa" with "aa" to "b" gives "ba". An empty search text changes nothing.
// In format, ^2s picks the second -s argument, may be repeated and may come before ^1s, while a ^
// that starts no such reference is copied as it stands.
const ScriptCase kScriptStrings[] = {
    {"SubstituteAllStringIsLiteral", R"(print (substituteAllString("a.b.c", ".", "::") + " " + substituteAllString("aaa", "aa", "b"));)",
     "a::b::c ba"},
    {"SubstituteAllStringWithNothingToFind", R"(print (substituteAllString("abc", "", "x"));)", "abc"},
    {"RemoveDuplicatesKeepsTheFirstOfEach",
     R"({ string $u[] = stringArrayRemoveDuplicates({"b", "a", "b", "c", "a"}); print (stringArrayToString($u, " ")); })", "b a c"},
    {"CapitalizeString", R"(print (capitalizeString("pCube") + capitalizeString("") + capitalizeString("1x"));)", "PCube1x"},
    {"FormatPlacesItsArguments", R"(print (`format -s "a" -s "b" "^2s and ^1s, ^2s; 50^ ^x"`);)", "b and a, b; 50^ ^x"},
    {"FormatWithTooFewArguments", R"(format -s "x" "^1s ^3s";)", "",
     "// Error: line 1: format: \"^3s\" refers to argument 3, but 1 -s argument is given. //\n"},
};
INSTANTIATE_TEST_SUITE_P(ScriptStrings, MelBuiltin, testing::ValuesIn(kScriptStrings), meltest::caseName<ScriptCase>);

// ---- source ----

class MelSource : public testing::Test {
protected:
    // The process id and the test name make the directory unique, so tests running at the same
    // time in separate processes don't overwrite each other's scripts. "scripts" holds the files
    // that are sourced by full path, "path" the one found through the search path.
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("mel_source_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root / "scripts" / "lib");
        std::filesystem::create_directories(m_root / "path");
    }
    void TearDown() override
    {
        // With an error code, a failed removal is not thrown out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        // The environment belongs to the whole process, so a search path left set here would be
        // seen by the tests that run later.
        unsetenv("DVHOST_SCRIPT_PATH");
    }
    // The folder must already exist, because opening the stream does not create it. The temporary
    // stream is closed at the end of the statement, so the text is in the file before a script is
    // run.
    void write(const std::filesystem::path& relative, const std::string& text) const
    {
        std::ofstream(m_root / relative) << text;
    }
    std::string path(const std::filesystem::path& relative) const { return (m_root / relative).string(); }

    std::filesystem::path m_root;
};

TEST_F(MelSource, RelativeNamesResolveBesideTheRunningScript)
{
    // The helper is named relative to main.mel, and the test leaves the working directory alone,
    // so finding it depends on the directory of the script being run. The procedure is global so
    // that main.mel can call it after the source command returns.
    write("scripts/main.mel", "source \"lib/helper.mel\";\nmel_s_helper;\n");
    write("scripts/lib/helper.mel", "global proc mel_s_helper() { print \"helped\"; }\n");
    const meltest::Outcome r = meltest::run("source \"" + path("scripts/main.mel") + "\";");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "helped");
}

TEST_F(MelSource, SearchPathAndMelExtension)
{
    write("path/mel_s_tool.mel", "print \"tool\";");
    // Entries are separated by colons, and one that doesn't exist must be passed over without
    // ending the search. The script is then asked for without its extension, so ".mel" has to be
    // added during the lookup. setenv copies the text, which lets the temporary string go.
    setenv("DVHOST_SCRIPT_PATH", ("/nonexistent:" + path("path")).c_str(), 1);
    const meltest::Outcome r = meltest::run("source mel_s_tool;");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "tool");
}

TEST_F(MelSource, ErrorsNameTheFileAndLine)
{
    write("scripts/bad.mel", "print \"start\";\n\nmel_s_missing;\n");
    const meltest::Outcome r = meltest::run("source \"" + path("scripts/bad.mel") + "\"; print \"not reached\";");
    EXPECT_EQ(r.out, "start");
    EXPECT_EQ(r.err, "// Error: " + path("scripts/bad.mel") + ":3: Cannot find procedure \"mel_s_missing\". //\n");
}

// Inside the second string of cr.mel a backslash stands before a bare CR. That pair continues the
// line and leaves nothing behind, so the string is " two". In crlf.mel each CR and LF pair ends
// one line.
TEST_F(MelSource, ScriptsWithCarriageReturnLinesRun)
{
    // A comment on the first line must end at its CR, or the whole script is that comment.
    write("scripts/cr.mel", "// made elsewhere\rprint \"one\";\rprint \"\\\r two\";\r");
    write("scripts/crlf.mel", "// made elsewhere\r\nprint \" three\";\r\n");
    const meltest::Outcome r =
        meltest::run("source \"" + path("scripts/cr.mel") + "\"; source \"" + path("scripts/crlf.mel") + "\";");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "one two three");
}

TEST_F(MelSource, MissingScriptIsAnError)
{
    // The name is in none of the three places the message lists, and the message repeats it as it
    // was written, without an added extension.
    const meltest::Outcome r = meltest::run("source mel_s_nowhere;");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err,
              "// Error: line 1: source: cannot find the script \"mel_s_nowhere\" (looked beside the running script, in the "
              "working directory and along DVHOST_SCRIPT_PATH). //\n");
}

TEST_F(MelSource, SourceFileRunsAFileAndReportsAMissingOne)
{
    write("scripts/direct.mel", "$mel_s_direct = 7;\nprint $mel_s_direct;");
    // sourceFile is called directly here and not through meltest::run, so the test needs its own
    // capture, alive before the first call, to see what is printed.
    dvhost::messages::Capture capture;
    EXPECT_TRUE(dvhost::mel::sourceFile(path("scripts/direct.mel")).ok);
    // There is no calling script to blame, so the error carries no line number, only the path and
    // the system's reason.
    EXPECT_FALSE(dvhost::mel::sourceFile(path("scripts/absent.mel")).ok);
    EXPECT_EQ(capture.out(), "7");
    EXPECT_EQ(capture.err(), "// Error: Cannot open file \"" + path("scripts/absent.mel") + "\": No such file or directory. //\n");
}

} // namespace
