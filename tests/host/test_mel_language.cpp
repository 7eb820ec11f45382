// The MEL language: scripts and what they print.
#include <gtest/gtest.h>

#include <cmath>

#include "mel/MelError.h"
#include "mel/Value.h"
#include "test_mel_support.h"

using meltest::ScriptCase;

namespace {

// Runs MEL scripts that should work and compares what they print, with tables for expressions,
// variables, control flow and procedures sharing one parameterised body. The tests after the
// tables cover what a single run cannot show: globals and procedures that last from one text to
// the next, and the echo of results. The last two call the value code directly, without a script.
// Where a test makes several runs, the later ones depend on what the earlier ones left in the
// global scope, so their order matters.
class MelScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(MelScript, PrintsWhatItShould)
{
    const ScriptCase& c = GetParam();
    const meltest::Outcome r = meltest::run(c.script);
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
    // Success is expected exactly when no error text is. No row below sets err, so each script
    // must finish without a word on the error stream.
    EXPECT_EQ(r.ok, std::string(c.err).empty()) << c.script;
}

// Two ints divide as ints and truncate towards zero, so 7 / 2 is 3 and -7 / 2 is -3; one float
// operand makes it 3.5. "+" works from left to right and joins text once a string is involved: "a"
// + 1 + 2 is "a12", but 1 + 2 + "a" is "3a". Between vectors, "*" is the dot product and "^" the
// cross product. A vector assigned to a float gives its length, 5 for <<3, 4, 0>>. The backquoted
// error commands would fail the script if "&&" or "||" evaluated their right side.
const ScriptCase kExpressions[] = {
    {"IntArithmetic", R"(print (7 / 2); print " "; print (7 % 3); print " "; print (-7 / 2); print " "; print (2 + 3 * 4 - 1);)",
     "3 1 -3 13"},
    {"FloatArithmetic", R"(print (7 / 2.0); print " "; print (1.0 / 3); print " "; print (0.1 + 0.2); print " "; print (5.5 % 2);)",
     "3.5 0.333333 0.3 1.5"},
    {"Parentheses", "print ((2 + 3) * 4); print \" \"; print (-(2 - 5));", "20 3"},
    {"IntWrapsAt32Bits", "print (2147483647 + 1); print \" \"; print (-2147483647 - 2);", "-2147483648 2147483647"},
    {"LargeIntLiteralBecomesFloat", "print (3000000000 + 1);", "3000000001"},
    {"HexLiteral", "print (0x10 + 0xff);", "271"},
    {"StringConcatenation", R"(print ("a" + 1 + 2); print " "; print (1 + 2 + "a"); print " "; print ("x" + 0.5);)", "a12 3a x0.5"},
    {"Comparisons", R"(print (("abc" == "abc") + ("a" != "b") + (2 < 1) + (2 >= 2) + ("b" > "a") + (1 == 1.0));)", "5"},
    {"LogicalOperatorsShortCircuit", "if (0 && `error \"evaluated\"`) print \"x\"; if (1 || `error \"evaluated\"`) print \"ok\";",
     "ok"},
    {"NotAndConstants", "print (!0 + !5 + true + on + yes + false + off + no);", "4"},
    {"Ternary", R"(print (1 > 0 ? "yes" : "no"); print (0 ? 1 : 0 ? 2 : 3);)", "yes3"},
    {"IncrementAndDecrement", "{ int $i = 5; int $a = $i++; int $b = ++$i; int $c = $i--; print ($a + \" \" + $b + \" \" + $c + \" \" + $i); }",
     "5 7 7 6"},
    {"CompoundAssignment",
     R"({ float $f = 2; $f *= 3; $f -= 0.5; $f /= 2; string $s = "a"; $s += "b"; $s += 1; print ($f + " " + $s); })", "2.75 ab1"},
    {"ChainedAssignment", "{ int $a; int $b; $a = $b = 4; print ($a + $b); }", "8"},
    {"Vectors",
     R"({ vector $v = <<1, 2, 3>>; vector $w = $v * 2; print ($w.x + " " + $w.z + " "); print ($v * <<1, 1, 1>>); print " "; print (<<1, 0, 0>> ^ <<0, 1, 0>>); print " "; print ($v - 1); print " "; print (-$v); })",
     "2 6 6 0 0 1 0 1 2 -1 -2 -3"},
    {"VectorFromExpressions", "{ float $x = 0.5; vector $v = <<$x * 2, -$x, 1 + 1>>; print $v; }", "1 -0.5 2"},
    {"VectorLength", "{ vector $v = <<3, 4, 0>>; float $len = $v; print $len; }", "5"},
};
INSTANTIATE_TEST_SUITE_P(Expressions, MelScript, testing::ValuesIn(kExpressions), meltest::caseName<ScriptCase>);

const ScriptCase kVariables[] = {
    {"DeclarationsWithAndWithoutInitialisers", R"({ int $a, $b = 2; float $f; string $s; print ($a + " " + $b + " " + $f + " [" + $s + "]"); })",
     "0 2 0 []"},
    {"ImplicitDeclarationTakesTheValuesType", "{ $n = 3; $n = 2.7; $f = 1.5; $f = 2; $s = \"t\"; $s = 4; print ($n + \" \" + $f + \" \" + $s); }",
     "2 2 4"},
    {"DeclaredTypeConvertsOnAssignment", R"({ int $i = "12abc"; float $f = "2.5"; string $s = 1.25; print ($i + " " + $f + " " + $s); })",
     "12 2.5 1.25"},
    {"ArrayLiteralAndGrowth", R"({ string $s[] = {"a", "b"}; $s[3] = "d"; print (size($s)); print ":"; print $s; })",
     "4:a\nb\n\nd\n"},
    {"SizedArrayAndReadPastTheEnd", "{ int $a[3]; $a[1] = 7; print (size($a) + \" \" + $a[1] + \" \" + $a[10] + \" \" + size($a)); }",
     "3 7 0 3"},
    {"ImplicitArrayFromElementAssignment", "{ $grown[2] = 1.5; print (size($grown) + \" \" + $grown[0] + \" \" + $grown[2]); }",
     "3 0 1.5"},
    {"ArrayLiteralTypeIsTheWidestElement", "{ $m = {1, 2.5}; $t = {1, \"x\"}; print (whatIs(\"$m\") + \", \" + whatIs(\"$t\")); }",
     "float[] variable, string[] variable"},
    {"ArrayAssignmentConvertsElements", "{ string $s[]; $s = {1, 2}; float $f[] = {1, 2}; $f[0] += 0.5; print ($s[1] + $f[0]); }",
     "21.5"},
    {"ElementIncrement", "{ int $a[] = {1, 2}; int $k = 0; $a[$k++]++; print ($a[0] + \" \" + $k); }", "2 1"},
    {"VectorArray", "{ vector $p[] = {<<1, 2, 3>>}; $p[1] = <<4, 5, 6>>; vector $q = $p[1]; print ($q.y + size($p)); }", "7"},
    {"BlockLocalsDisappear",
     "{ int $mel_block_local = 1; } print (catchQuiet(`eval \"print $mel_block_local\"`));", "1"},
    {"BlocksSeeTheTopLevel", "$mel_outer = 5; { print $mel_outer; $mel_outer = 6; } print $mel_outer;", "56"},
    {"InnerDeclarationShadows", "{ int $x = 1; { string $x = \"inner\"; print $x; } print $x; }", "inner1"},
    {"CommentsAreSkipped", "// a comment\nprint /* inline */ \"a\"; /* several\nlines */ print \"b\"; // end",
     "ab"},
    {"StringEscapes", R"(print "tab\tquote\"backslash\\n\n";)", "tab\tquote\"backslash\\n\n"},
    {"PrintArrayPrintsEachElementOnALine", "{ int $a[] = {1, 2}; print $a; float $e[]; print $e; }", "1\n2\n"},
};
INSTANTIATE_TEST_SUITE_P(Variables, MelScript, testing::ValuesIn(kVariables), meltest::caseName<ScriptCase>);

// Cases fall through until a break: 1 prints "ab", 2 prints "b", 3 prints "c" and 9 reaches the
// default "d", together "abbcd". A continue inside a switch belongs to the loop around it, so for
// 1 the print after the switch is skipped. In WhileBreakContinue odd numbers are skipped before
// the test for more than 6, so the loop ends at 8 after printing 246.
const ScriptCase kControlFlow[] = {
    {"IfElseChain",
     "{ for ($n in {1, 2, 3}) { if ($n == 1) print \"one \"; else if ($n == 2) print \"two \"; else print \"many\"; } }",
     "one two many"},
    {"CFor", "{ int $i, $j; for ($i = 0, $j = 10; $i < 3; $i++, $j--) print ($i + $j + \" \"); }", "10 10 10 "},
    {"ForWithoutParts", "{ int $i = 0; for (;;) { if (++$i > 2) break; } print $i; }", "3"},
    {"ForIn", R"({ string $names[] = {"x", "y"}; for ($n in $names) print ($n + ";"); })", "x;y;"},
    {"WhileBreakContinue",
     "{ int $i = 0; while ($i < 10) { $i++; if ($i % 2) continue; if ($i > 6) break; print $i; } }", "246"},
    {"DoWhileRunsOnce", "{ int $i = 5; do { print $i; $i++; } while ($i < 3); }", "5"},
    {"SwitchFallsThroughToBreak",
     "{ for ($k in {1, 2, 3, 9}) { switch ($k) { case 1: print \"a\"; case 2: print \"b\"; break; case 3: print \"c\"; break; default: print \"d\"; } } }",
     "abbcd"},
    {"SwitchOnStrings", R"({ string $s = "go"; switch ($s) { case "stop": print 0; break; case "go": print 1; break; } })", "1"},
    {"ContinueInsideSwitchInsideLoop",
     "{ for ($k in {1, 2}) { switch ($k) { case 1: continue; } print $k; } }", "2"},
    {"EmptyStatements", ";;{};print 1;;", "1"},
    {"LastStatementNeedsNoSemicolon", "{ print 1 } print 2", "12"},
};
INSTANTIATE_TEST_SUITE_P(ControlFlow, MelScript, testing::ValuesIn(kControlFlow), meltest::caseName<ScriptCase>);

// A procedure can be called before the statement that defines it, as mel_p_odd is, so definitions
// have to be in place before the text runs. Arrays are passed by reference: two calls of
// mel_p_fill grow $a from one element to three. In command syntax a bare word such as pCube1.tx or
// -verbose arrives as one string, and 41 as a number that can be added to. A typed procedure that
// ends without a return gives its type's zero, hence 0 + 7.
const ScriptCase kProcedures[] = {
    {"FunctionAndCommandSyntax",
     "global proc int mel_p_add(int $a, int $b) { return $a + $b; } print (mel_p_add(2, 3)); print \" \"; print `mel_p_add 4 5`; mel_p_add 1 1;",
     "5 9"},
    {"Recursion", "global proc int mel_p_fact(int $n) { if ($n <= 1) return 1; return $n * mel_p_fact($n - 1); } print (mel_p_fact(10));",
     "3628800"},
    {"MutualRecursionDefinedLater",
     "global proc int mel_p_even(int $n) { return $n == 0 ? 1 : mel_p_odd($n - 1); } "
     "print (mel_p_even(10) + \" \" + mel_p_even(7)); "
     "global proc int mel_p_odd(int $n) { return $n == 0 ? 0 : mel_p_even($n - 1); }",
     "1 0"},
    {"ArgumentsConvertToParameterTypes", "proc string mel_p_show(string $s, float $f) { return $s + \"/\" + $f; } print (mel_p_show(12, \"2.5\"));",
     "12/2.5"},
    {"ArrayParametersAreByReference",
     "proc mel_p_fill(string $out[]) { $out[size($out)] = \"filled\"; } { string $a[] = {\"x\"}; mel_p_fill($a); mel_p_fill $a; print $a; }",
     "x\nfilled\nfilled\n"},
    {"ArrayReturn", "proc int[] mel_p_pair() { return {1, 2}; } { int $p[] = mel_p_pair(); print (size($p) + $p[1]); }", "4"},
    {"TypedProcedureWithoutReturnGivesZero", "proc int mel_p_none(int $x) { if ($x) return 7; } print (mel_p_none(0) + mel_p_none(1));",
     "7"},
    {"ProcedureLocalsAreFresh", "proc mel_p_local() { int $count; $count++; print $count; } mel_p_local; mel_p_local;", "11"},
    {"ReturnEndsLoops", "proc int mel_p_first(int $a[]) { for ($x in $a) { if ($x > 2) return $x; } return -1; } print (mel_p_first({1, 5, 9}));",
     "5"},
    {"CommandWordsAreStringsAndNumbers",
     "proc mel_p_kinds(string $w, int $i, float $f) { print ($w + \"|\" + ($i + 1) + \"|\" + ($f * 2)); } mel_p_kinds pCube1.tx 41 1.25;",
     "pCube1.tx|42|2.5"},
    {"CommandArgumentsFromExpressions",
     "proc mel_p_cat(string $a, string $b, string $c) { print ($a + $b + $c); } { string $v = \"V\"; string $arr[] = {\"E\"}; mel_p_cat $v (\"x\" + 1) $arr[0]; }",
     "Vx1E"},
    {"BackquoteCapture", R"({ string $part = `substring "hello" 2 3`; int $n = `size "four"`; print ($part + $n); })", "el4"},
    {"FlagWordsReachProceduresAsText", "proc mel_p_flag(string $f) { print $f; } mel_p_flag -verbose;", "-verbose"},
};
INSTANTIATE_TEST_SUITE_P(Procedures, MelScript, testing::ValuesIn(kProcedures), meltest::caseName<ScriptCase>);

// The variable is assigned outside any braces, so it belongs to the global scope and a second,
// separate text can still read it.
TEST(MelGlobals, TopLevelVariablesOfAnExecutedTextAreGlobal)
{
    // The form of the plug-in's button texts: set a global, then hand it to a command.
    ASSERT_TRUE(meltest::run("$mel_g_mode = 1;print $mel_g_mode;").ok);
    const meltest::Outcome later = meltest::run("print $mel_g_mode;");
    EXPECT_EQ(later.out, "1");
    EXPECT_EQ(later.err, "");
}

// Follows one global through four kinds of access. The steps build on each other: 42 is set, the
// procedure that declares it raises it to 43, and the two that do not declare it must leave it at
// 43.
TEST(MelGlobals, ProceduresReachGlobalsOnlyThroughAGlobalDeclaration)
{
    ASSERT_TRUE(meltest::run("$mel_g_seen = 42;").ok);
    // The declaration inside the procedure binds to the existing global and does not reset it, so
    // 42 is printed before the increment.
    const meltest::Outcome declared =
        meltest::run("global proc mel_g_read() { global int $mel_g_seen; print $mel_g_seen; $mel_g_seen++; } mel_g_read;");
    EXPECT_EQ(declared.out, "42");
    EXPECT_EQ(meltest::run("print $mel_g_seen;").out, "43");

    const meltest::Outcome undeclared = meltest::run("global proc mel_g_blind() {\n  print $mel_g_seen;\n}\nmel_g_blind;");
    EXPECT_FALSE(undeclared.ok);
    EXPECT_EQ(undeclared.err, "// Error: line 2: \"$mel_g_seen\" is an undeclared variable. //\n");

    // Assigning inside a procedure makes a local; the global keeps its value.
    ASSERT_TRUE(meltest::run("proc mel_g_shadow() { $mel_g_seen = 0; } mel_g_shadow;").ok);
    EXPECT_EQ(meltest::run("print $mel_g_seen;").out, "43");
}

// The second declaration skips its "= 5", so the increment survives and 6 is printed, not 5.
TEST(MelGlobals, GlobalDeclarationInitialisesOnlyOnce)
{
    EXPECT_EQ(meltest::run("global int $mel_g_once = 5; $mel_g_once++; global int $mel_g_once = 5; print $mel_g_once;").out, "6");
    // A separate text, yet the variable is still an int from the run before, so asking for a
    // string must fail.
    const meltest::Outcome retyped = meltest::run("global string $mel_g_once;");
    EXPECT_EQ(retyped.err, "// Error: line 1: Invalid redeclaration of variable \"$mel_g_once\" as a different type (it is int). //\n");
}

// A procedure without "global" can be called only by the text that defines it; the next text gets
// an error for the same name.
TEST(MelGlobals, LocalProceduresBelongToTheirText)
{
    const meltest::Outcome same = meltest::run("proc mel_l_helper() { print \"h\"; } mel_l_helper;");
    EXPECT_EQ(same.out, "h");
    const meltest::Outcome other = meltest::run("mel_l_helper;");
    EXPECT_EQ(other.err, "// Error: line 1: Cannot find procedure \"mel_l_helper\". //\n");

    // A global procedure keeps calling the local helpers of the text that defined it.
    ASSERT_TRUE(meltest::run("proc string mel_l_inner() { return \"inner\"; } global proc mel_l_outer() { print (mel_l_inner()); }").ok);
    // Run from another text, where mel_l_inner could not be called directly. mel_l_outer still
    // finds it, so a global procedure has to keep its text's local procedures within reach.
    EXPECT_EQ(meltest::run("mel_l_outer;").out, "inner");
}

TEST(MelEcho, TopLevelResultsAreShownInTheResultForm)
{
    dvhost::mel::ExecOptions options;
    options.echo = true;
    const meltest::Outcome r = meltest::run("1 + 2; int $mel_e_x = 3; {4;} print \"\"; tokenize(\"a b\"); size(\"abc\")", options);
    // Only three of the statements are shown. The declaration and print give no result, and "{4;}"
    // is a block, so its 4 is not at the top level.
    EXPECT_EQ(r.out, "// Result: 3 //\n// Result: a b //\n// Result: 3 //\n");
    // The value of the last statement, size("abc"), which needs no semicolon to count.
    EXPECT_EQ(r.result.asInt(), 3);
}

// Echo affects only what is printed; the caller still gets the last statement's value when nothing
// is shown.
TEST(MelEcho, WithoutEchoNothingIsShownButTheResultIsReturned)
{
    const meltest::Outcome r = meltest::run("2 * 21;");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.result.asInt(), 42);
}

// Trailing zeros are dropped, so 3.0 shows as "3", and -2.0000001 rounds to "-2". Negative zero
// loses its sign. Very small and very large values switch to an exponent, but 1e15 is still
// written out and 123456.7 keeps its seventh digit, so a plain six-digit "%g" would not pass.
TEST(MelValue, FloatsShowInTheShortForm)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0.5"},       {3.0, "3"},          {1.25, "1.25"},    {90.05, "90.05"},   {-1.0 / 3, "-0.333333"},
        {1e-7, "1e-07"},    {2.5e20, "2.5e+20"}, {-0.0, "0"},       {1e15, "1000000000000000"},
        {0.0001, "0.0001"}, {123456.7, "123456.7"}, {-2.0000001, "-2"},
    };
    for (const Case& c : cases) EXPECT_EQ(dvhost::mel::formatFloat(c.value), c.text) << c.value;
}

TEST(MelValue, ConversionsFollowMel)
{
    using dvhost::mel::Value;
    using dvhost::mel::Vec3;
    // Text converts by its leading number; without one, as in the next line, the result is zero
    // and not an error.
    EXPECT_EQ(Value("12abc").asInt(), 12);
    EXPECT_EQ(Value("abc").asFloat(), 0.0);
    EXPECT_EQ(Value(3.99).asInt(), 3);
    EXPECT_EQ(Value(-3.99).asInt(), -3);
    // A float that is too large is held at the largest int, unlike int arithmetic, which wraps. In
    // C++ a plain cast of such a value, or of the NaN below, is undefined, so both have to be
    // caught before the cast.
    EXPECT_EQ(Value(1e300).asInt(), 2147483647);
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value("1 2 3").asVector(), (Vec3{1, 2, 3}));
    EXPECT_EQ(Value(std::vector<double>{1.5, 2}).display(), "1.5 2");
    EXPECT_EQ(Value(std::vector<int>{1, 2}).convertedTo(dvhost::mel::Type::StringArray).asStringArray(),
              (std::vector<std::string>{"1", "2"}));
    // An array does not turn into a single value, even with one element, nor a single value into
    // an array. A value of no type does not become a string either.
    EXPECT_THROW(Value(std::vector<int>{1}).asInt(), dvhost::mel::MelError);
    EXPECT_THROW(Value(1).convertedTo(dvhost::mel::Type::IntArray), dvhost::mel::MelError);
    EXPECT_THROW(Value().asString(), dvhost::mel::MelError);
}

} // namespace
