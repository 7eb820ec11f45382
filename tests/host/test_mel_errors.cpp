// MEL errors: their form and location, and that an error ends the text it is in.
#include <gtest/gtest.h>

#include <string>

#include "test_mel_support.h"

namespace {

// Feeds broken MEL texts, and texts just inside a limit, to meltest::run and checks the error
// stream, the printed output and the success flag. The tables of ErrorCase share one parameterised
// body, which demands failure and an exact match of both streams. The separate tests cover what a
// table row cannot: texts built in loops, scripts that catch their own errors, and state that
// lasts from one run to the next. A script's procedures and globals outlive its run, and the tests
// with two runs rely on that.
struct ErrorCase {
    const char* name;
    const char* script;
    const char* err; // the whole error stream
    // Compared exactly, so a script that prints before it fails has to say so here:
    // ErrorEndsTheText expects "a".
    const char* out = "";
    const char* file = "";
    int firstLine = 1;
};

// Holds no state. Each table below instantiates it under its own prefix, so a failing case shows
// up as, for example, Syntax/MelError.IsReportedInTheHostsForm/UnclosedBlock.
class MelError : public testing::TestWithParam<ErrorCase> {};

// Uses EXPECT throughout, so one failing case shows the flag and both streams together.
TEST_P(MelError, IsReportedInTheHostsForm)
{
    const ErrorCase& c = GetParam();
    dvhost::mel::ExecOptions options;
    options.file = c.file;
    options.firstLine = c.firstLine;
    const meltest::Outcome r = meltest::run(c.script, options);
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
    EXPECT_EQ(r.out, c.out) << c.script;
}

const ErrorCase kSyntax[] = {
    {"MissingOperandWithFileAndLine", "print 1;\nprint (1 +;\n",
     "// Error: t.mel:2: Syntax error: unexpected \";\" (expected a value). //\n", "", "t.mel"},
    {"LinesCountFromFirstLine", "\n\n$x = ;", "// Error: line 12: Syntax error: unexpected \";\" (expected a value). //\n", "", "",
     10},
    {"UnclosedBlock", "{ print 1;", "// Error: line 1: Syntax error: unexpected \"end of input\" (expected \"}\"). //\n"},
    {"StrayBrace", "print 1; }", "// Error: line 1: Syntax error: unexpected \"}\" (expected a statement). //\n"},
    {"UnterminatedString", "print \"abc;\nprint 2;", "// Error: line 1: Syntax error: unterminated string. //\n"},
    {"UnterminatedComment", "print 1;\n/* never closed", "// Error: line 2: Syntax error: unterminated /* comment. //\n"},
    {"UnterminatedBackquote", "print `ls;", "// Error: line 1: Syntax error: unterminated ` (backquote). //\n"},
    {"BadCharacter", "int $a = 1 @ 2;", "// Error: line 1: Syntax error: unexpected character \"@\". //\n"},
    {"MalformedNumber", "print (12abc);", "// Error: line 1: Syntax error: malformed number \"12abc\". //\n"},
    {"DollarWithoutName", "$ = 1;", "// Error: line 1: Syntax error: \"$\" must be followed by a variable name. //\n"},
    {"AssignToNonVariable", "5 = 3;",
     "// Error: line 1: Syntax error: unexpected \"=\" (expected a variable before the assignment). //\n"},
    {"ComponentAssignment", "vector $v; $v.x = 1;",
     "// Error: line 1: Syntax error: a vector component cannot be assigned; assign the whole vector. //\n"},
    {"BreakOutsideLoop", "break;", "// Error: line 1: Syntax error: \"break\" outside of a loop or switch. //\n"},
    {"ReturnOutsideProcedure", "return 1;", "// Error: line 1: Syntax error: \"return\" outside of a procedure. //\n"},
    {"ReturnValueFromVoidProcedure", "proc mel_x_void() {\n return 1;\n}",
     "// Error: line 2: Syntax error: procedure \"mel_x_void\" is declared to return nothing, so \"return\" takes no value. //\n"},
    {"ProcedureInsideBlock", "{ proc mel_x_nested() {} }",
     "// Error: line 1: Syntax error: procedures can only be defined at the top level of a text. //\n"},
    {"VectorWithTwoComponents", "vector $v = <<1, 2>>;",
     "// Error: line 1: Syntax error: unexpected \">>\" (expected \",\" (a vector has three components)). //\n"},
    {"MatrixIsNotSupported", "matrix $m;", "// Error: line 1: Syntax error: matrix variables are not supported. //\n"},
    {"SyntaxErrorRunsNothing", "print \"first\";\nprint (;", "// Error: line 2: Syntax error: unexpected \";\" (expected a value). //\n"},
    // Every editor's line ends count: CR alone, LF, and CR LF once.
    {"CarriageReturnLines", "// a comment\rprint 1;\r\rprint (;",
     "// Error: cr.mel:4: Syntax error: unexpected \";\" (expected a value). //\n", "", "cr.mel"},
    {"CarriageReturnLineFeedLines", "print 1;\r\n/* two\r\nlines */\r\nprint (;",
     "// Error: crlf.mel:4: Syntax error: unexpected \";\" (expected a value). //\n", "", "crlf.mel"},
    {"CarriageReturnEndsAString", "print \"open\rprint 2;", "// Error: line 1: Syntax error: unterminated string. //\n"},
    // A construct left open across lines is reported where the text ran out,
    // with the line it opened on; the innermost open one is named.
    {"UnclosedBlockNamesItsOpeningLine", "proc mel_x_open() {\n  print 1;\n\nprint 2;",
     "// Error: t.mel:4: Syntax error: unexpected \"end of input\" (expected \"}\" to close \"{\" opened at line 1). //\n", "",
     "t.mel"},
    {"UnclosedOuterBlockAfterClosedInnerOne", "{\n  if (1) {\n    print 1;\n  }\nprint 2;",
     "// Error: line 5: Syntax error: unexpected \"end of input\" (expected \"}\" to close \"{\" opened at line 1). //\n"},
    {"UnclosedInnerBlockInsideOuterOne", "{\n  while (1) {\n    print 1;\n}",
     "// Error: line 4: Syntax error: unexpected \"end of input\" (expected \"}\" to close \"{\" opened at line 1). //\n"},
    {"UnclosedBlockCountsFromFirstLine", "\nfor ($i = 0; $i < 2; $i++) {\n  print $i;",
     "// Error: s.mel:23: Syntax error: unexpected \"end of input\" (expected \"}\" to close \"{\" opened at line 22). //\n",
     "", "s.mel", 21},
    {"UnclosedParenthesis", "print (1 +\n  2;\nprint 3;",
     "// Error: line 2: Syntax error: unexpected \";\" (expected \")\" to close \"(\" opened at line 1). //\n"},
    {"UnclosedCondition", "if ($mel_x_a == 1\n{ print 1; }",
     "// Error: line 2: Syntax error: unexpected \"{\" (expected \")\" to close \"(\" opened at line 1). //\n"},
    {"UnclosedCallArguments", "print(max(1,\n  2;",
     "// Error: line 2: Syntax error: unexpected \";\" (expected \")\" or \",\" to close \"(\" opened at line 1). //\n"},
    {"UnclosedArrayLiteral", "string $a[] = {\"x\",\n  \"y\";",
     "// Error: line 2: Syntax error: unexpected \";\" (expected \"}\" or \",\" to close \"{\" opened at line 1). //\n"},
    {"UnclosedParenthesisInCommandArguments", "print 1 (2\n;",
     "// Error: line 2: Syntax error: unexpected \";\" (expected \")\" to close \"(\" opened at line 1). //\n"},
    // A string ends at its line, so it is reported on the line it opened on,
    // not where an enclosing block opened or the text ran out.
    {"UnterminatedStringInsideABlock", "{\n  print 1;\n  print \"abc;\n}",
     "// Error: line 3: Syntax error: unterminated string. //\n"},
    {"UnterminatedContinuedString", "print 1;\nprint \"abc\\\ndef",
     "// Error: line 2: Syntax error: unterminated string. //\n"},
};
// The case names become test names, so within a table they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Syntax, MelError, testing::ValuesIn(kSyntax), meltest::caseName<ErrorCase>);

const ErrorCase kRuntime[] = {
    {"UnknownProcedureInCommandSyntax", "print \"a\";\nmel_x_nowhere 1 2;\nprint \"not reached\";",
     "// Error: line 2: Cannot find procedure \"mel_x_nowhere\". //\n", "a"},
    {"UnknownProcedureInFunctionSyntax", "int $r = mel_x_nowhere(1);", "// Error: line 1: Cannot find procedure \"mel_x_nowhere\". //\n"},
    {"UnknownProcedureWithFile", "\n\nmel_x_nowhere;", "// Error: scene.mel:3: Cannot find procedure \"mel_x_nowhere\". //\n", "",
     "scene.mel"},
    {"UndeclaredVariable", "print $mel_x_never;", "// Error: line 1: \"$mel_x_never\" is an undeclared variable. //\n"},
    {"WrongArgumentCount", "proc mel_x_one(int $a) {}\nmel_x_one(1, 2);",
     "// Error: line 2: Wrong number of arguments on call to mel_x_one: expected 1, got 2. //\n"},
    {"ArrayToScalarParameter", "proc mel_x_scalar(int $a) {} mel_x_scalar({1, 2});",
     "// Error: line 1: Argument 1 (\"$a\") on call to mel_x_scalar: Cannot convert data of type int[] to type int. //\n"},
    {"ErrorInsideProcedureNamesItsLine", "proc mel_x_deep() {\n  int $ok = 1;\n  error \"deep trouble\";\n}\nmel_x_deep;",
     "// Error: line 3: deep trouble //\n"},
    {"ErrorEndsTheText", "print \"a\"; error \"boom\"; print \"b\";", "// Error: line 1: boom //\n", "a"},
    {"DivisionByZero", "int $z = 0; print (1 / $z);", "// Error: line 1: Division by zero. //\n"},
    {"FloatDivisionByZero", "print (1.5 / 0);", "// Error: line 1: Division by zero. //\n"},
    {"RedeclarationAsAnotherType", "{ int $a; string $a; }",
     "// Error: line 1: Invalid redeclaration of variable \"$a\" as a different type (it is int). //\n"},
    {"StringArithmetic", "print (\"a\" * 2);", "// Error: line 1: Operator * cannot be used with strings (string). //\n"},
    {"VoidResultUsedAsValue", "proc mel_x_nothing() {} int $v = mel_x_nothing();",
     "// Error: line 1: Cannot convert data of type none to type int. //\n"},
    {"ProcedureNamedAsACommand", "global proc print() {}",
     "// Error: line 1: Cannot define procedure \"print\": a command of that name exists. //\n"},
};
INSTANTIATE_TEST_SUITE_P(Runtime, MelError, testing::ValuesIn(kRuntime), meltest::caseName<ErrorCase>);

// Every script sits in braces, which keeps its variables local; $a can be an int array in one case
// and take another type in the next without a redeclaration error. A write to index 100000000 must
// be refused by the element limit before the array is grown to reach it.
const ErrorCase kArrays[] = {
    {"IndexingAScalar", "{ int $i = 1; print $i[0]; }",
     "// Error: line 1: \"$i\" is not an array (it is int), so it cannot be indexed. //\n"},
    {"ScalarAssignedToArray", "{ int $a[]; $a = 5; }", "// Error: line 1: Cannot convert data of type int to type int[]. //\n"},
    {"ArrayAssignedToScalar", "{ int $s; $s = {1, 2}; }", "// Error: line 1: Cannot convert data of type int[] to type int. //\n"},
    {"ArrayInArithmetic", "{ int $a[] = {1}; print ($a + 1); }",
     "// Error: line 1: Operator + cannot be used with arrays (int[]). //\n"},
    {"NegativeIndex", "{ int $a[] = {1}; print $a[-1]; }", "// Error: line 1: Array index -1 of \"$a\" is negative. //\n"},
    {"IndexBeyondTheLimit", "{ int $a[]; $a[100000000] = 1; }",
     "// Error: line 1: Array index 100000000 of \"$a\" is beyond the limit of 16777216 elements. //\n"},
    {"NestedArrayLiteral", "{ $a = {{1}}; }", "// Error: line 1: An array element must be a single value, not int[]. //\n"},
    {"ForInOverAScalar", "{ int $n = 3; for ($x in $n) print $x; }",
     "// Error: line 1: \"for ... in\" needs an array, not a value of type int. //\n"},
    {"ComponentOfANonVector", "{ float $f = 1; print $f.x; }", "// Error: line 1: Component .x needs a vector, not float. //\n"},
    {"ArrayAsCondition", "{ int $a[]; if ($a) print 1; }",
     "// Error: line 1: Cannot use an array (int[]) where an int is expected. //\n"},
};
INSTANTIATE_TEST_SUITE_P(Arrays, MelError, testing::ValuesIn(kArrays), meltest::caseName<ErrorCase>);

// Calls and evaluated texts count towards the same limit of 200, so recursion that passes through
// eval ends with the same message. The line is 1, where the procedure calls itself, not 2, where
// the first call stands.
const ErrorCase kLimits[] = {
    {"InfiniteRecursion", "global proc mel_x_forever() { mel_x_forever; }\nmel_x_forever;",
     "// Error: line 1: Recursion limit reached: more than 200 nested procedure calls and texts. //\n"},
    {"RecursionThroughEval", "global proc mel_x_evalForever() { eval \"mel_x_evalForever\"; }\nmel_x_evalForever;",
     "// Error: line 1: Recursion limit reached: more than 200 nested procedure calls and texts. //\n"},
};
INSTANTIATE_TEST_SUITE_P(Limits, MelError, testing::ValuesIn(kLimits), meltest::caseName<ErrorCase>);

// Repeats an opener 5000 times, far past the 200 levels of nesting the parser accepts. What
// matters is that run() comes back at all; only the "Syntax error" part of the message is checked,
// because the openers need not all end in the same one.
TEST(MelLimits, DeepNestingIsASyntaxErrorNotACrash)
{
    // Parentheses, blocks, prefix operators and backquoted commands each nest in their own way, so
    // each has to be stopped on its own.
    for (const char* open : {"(", "{", "-", "!", "`print "}) {
        std::string text;
        for (int i = 0; i < 5000; ++i) text += open;
        const meltest::Outcome r = meltest::run(text);
        EXPECT_FALSE(r.ok) << open;
        EXPECT_NE(r.err.find("Syntax error"), std::string::npos) << open << ": " << r.err;
    }
}

// The counterpart of the test above: 150 balanced pairs stay under the 200 levels, so the text
// must parse, evaluate and print the inner 1.
TEST(MelLimits, DeepNestingWithinTheLimitRuns)
{
    std::string text = "print ";
    for (int i = 0; i < 150; ++i) text += "(";
    text += "1";
    for (int i = 0; i < 150; ++i) text += ")";
    const meltest::Outcome r = meltest::run(text);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "1");
}

TEST(MelLimits, ALongFlatChainOfOperatorsIsASyntaxErrorNotACrash)
{
    // The tree of a flat chain is as deep as the chain is long: a million terms, or
    // a million-deep "?:" tail, must end in an error, not in a stack overflow.
    struct Case {
        // Repeated a million times to build the chain.
        const char* term;
        // The operand that completes the expression, so that its length is the only thing wrong
        // with it.
        const char* last;
        const char* error;
    };
    // Two different limits apply. "1+" and "2*" make a flat run and meet the limit of 1000
    // operators, while each "0?0:" puts the rest of the text inside its last branch and so meets
    // the limit of 200 levels.
    const Case cases[] = {
        {"1+", "1", "// Error: line 1: Syntax error: expression too long (more than 1000 operators in a row); split it over several statements. //\n"},
        {"2*", "2", "// Error: line 1: Syntax error: expression too long (more than 1000 operators in a row); split it over several statements. //\n"},
        {"0?0:", "1", "// Error: line 1: Syntax error: nesting too deep (more than 200 levels). //\n"},
    };
    for (const Case& c : cases) {
        std::string text = "int $mel_x_flat = ";
        for (int i = 0; i < 1000000; ++i) text += c.term;
        text += c.last;
        // Would print "ran" if any statement were executed, which the empty out below rules out.
        text += "; print \"ran\";";
        const meltest::Outcome r = meltest::run(text);
        EXPECT_FALSE(r.ok) << c.term;
        EXPECT_EQ(r.err, c.error) << c.term;
        EXPECT_EQ(r.out, "") << "nothing of the text runs";
    }
}

// Pins the limit from both sides and shows that it measures the depth of the expression tree, not
// the number of operators in the text.
TEST(MelLimits, AChainAtTheLimitRunsAndOperandsInParenthesesCountTowardsIt)
{
    // 1000 operators: 1001 ones.
    std::string sum = "1";
    // Exactly at the limit, so it still runs; 1 plus a thousand ones prints 1001.
    for (int i = 0; i < 1000; ++i) sum += "+1";
    meltest::Outcome r = meltest::run("print (" + sum + ");");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "1001");
    // The same chain with one more operator inside its last operand's parentheses: 1001 in a row.
    r = meltest::run("print (" + sum.substr(0, sum.size() - 1) + "(1*1));");
    // The last "1" was replaced by "(1*1)", which leaves 1000 plus signs and adds one "*" below
    // them. Parentheses do not start a new count, so this is one too many.
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("expression too long"), std::string::npos) << r.err;
    // Chains side by side do not add up: two of 600 under one "+" are 601 deep.
    std::string half = "(1";
    // Gives 600 operators and the value 601.
    for (int i = 0; i < 600; ++i) half += "+1";
    half += ")";
    // The text holds 1201 operators, more than the limit, yet it runs because the halves are
    // siblings. 601 + 601 prints 1202.
    r = meltest::run("print (" + half + " + " + half + ");");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "1202");
}

// The calls for $n from 150 down to 0 are 151 deep, below the limit of 200. Each level but the
// last adds 1, so the printed depth proves that every call returned.
TEST(MelLimits, RecursionBelowTheLimitRuns)
{
    const meltest::Outcome r = meltest::run(
        "global proc int mel_x_depth(int $n) { if ($n == 0) return 0; return 1 + mel_x_depth($n - 1); } print (mel_x_depth(150));");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "150");
}

TEST(MelLimits, DeepExpressionsInDeepRecursionEndInAnError)
{
    // Each call nests 190 operators; the evaluation limit stops it long before the stack runs out.
    std::string negations;
    // The space keeps two minus signs from being read as "--". 190 of them stay under the 200
    // levels the parser allows, so the text gets as far as running.
    for (int i = 0; i < 190; ++i) negations += "- ";
    const meltest::Outcome r = meltest::run("global proc int mel_x_heavy(int $n) { return " + negations +
                                            "mel_x_heavy($n + 1); }\nmel_x_heavy(0);");
    EXPECT_FALSE(r.ok);
    // At 190 or more levels a call, 2000 levels are used up by about the eleventh call. That is
    // long before 200 nested calls, so this message appears and not the one about procedure calls.
    EXPECT_EQ(r.err, "// Error: line 1: Recursion limit reached: more than 2000 levels of nested statements and expressions. //\n");
}

// The first run is there only to hit the limit; its outcome is not checked. The second can print
// "12" only if the depth count was unwound: catchQuiet meets the limit again and gives 1, then 1 +
// 1 gives 2.
TEST(MelLimits, RecursionLimitLeavesTheInterpreterUsable)
{
    meltest::run("global proc mel_x_again() { mel_x_again; } mel_x_again;");
    const meltest::Outcome r = meltest::run("print (catchQuiet(`mel_x_again`)); print (1 + 1);");
    EXPECT_EQ(r.out, "12");
    EXPECT_TRUE(r.ok);
}

// Both forms give 1 for an error and 0 otherwise, so the prints join to "1", "1", "0", "after".
// They differ in the error stream, where only "shown" appears. A caught error does not fail the
// text, so ok stays true.
TEST(MelCatch, ReturnsOneOnErrorAndGoesOn)
{
    const meltest::Outcome r = meltest::run(
        "print (catch(`error \"shown\"`));\nprint (catchQuiet(`error \"hidden\"`));\nprint (catch(1 + 1));\nprint \"after\";");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.out, "110after");
    EXPECT_EQ(r.err, "// Error: line 1: shown //\n");
}

TEST(MelCatch, CatchesErrorsOfProceduresAndEvaluatedTexts)
{
    const meltest::Outcome r = meltest::run(
        "proc mel_x_fails() { int $a[]; $a = 1; }\n"
        "int $r1 = catch(mel_x_fails());\n"
        "int $r2 = catch(eval(\"print (;\"));\n"
        "print ($r1 + \" \" + $r2);");
    EXPECT_EQ(r.out, "1 1");
    EXPECT_EQ(r.err,
              "// Error: line 1: Cannot convert data of type int to type int[]. //\n"
              "// Error: line 1: Syntax error: unexpected \";\" (expected a value). //\n");
}

// The assignment and the procedure both stand before the error and are sound by themselves. The
// second run shows that neither took effect: exists gives 0 and whatIs gives "Unknown", so
// definitions too must wait until the whole text has parsed.
TEST(MelErrors, SyntaxErrorChangesNothing)
{
    const meltest::Outcome r = meltest::run("$mel_x_untouched = 1; global proc mel_x_undefined() {} print (;");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(meltest::run("print (exists(\"mel_x_undefined\") + \" \" + whatIs(\"$mel_x_untouched\"));").out, "0 Unknown");
}

} // namespace
