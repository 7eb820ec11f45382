// Calling command rows from MEL: flag binding, raw rows, undo entries, array outputs.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "mel/Command.h"
#include "mel/MelError.h"
#include "test_mel_support.h"
#include "undo/UndoQueue.h"

namespace {

using dvhost::mel::ArgType;
using dvhost::mel::CommandCall;
using dvhost::mel::CommandSpec;
using dvhost::mel::CommandTable;
using dvhost::mel::Value;

// What the binder handed the handler, as one text: flags in order with their
// arguments and types, then the positional arguments.
std::string describeCall(const CommandCall& call)
{
    // The type is written beside the value because the value alone would hide a conversion: an int
    // typed for a float flag has to arrive as "1:float".
    auto describe = [](const Value& v) { return v.display() + ":" + typeName(v.type()); };
    std::string text;
    for (const auto& flag : call.flags) {
        // The long name comes from the row, so -t and -translate give the same text whichever of
        // them was typed.
        text += "-" + flag.spec->longName + "(";
        for (size_t i = 0; i < flag.args.size(); ++i) text += (i ? " " : "") + describe(flag.args[i]);
        text += ") ";
    }
    // The bar is written even when no positional arguments follow, so an argument bound to the
    // wrong side shows up in the comparison.
    text += "|";
    for (const Value& arg : call.args) text += " " + describe(arg);
    return text;
}

// The table refuses a name it already holds, so any earlier row is removed first and the helper
// can be called again for the same command. A failed ASSERT_TRUE returns from this helper only;
// the calling set-up goes on.
void addRow(CommandSpec row)
{
    CommandTable::instance().remove(row.name);
    ASSERT_TRUE(CommandTable::instance().add(std::move(row)));
}

class MelCommandRows : public testing::Test {
protected:
    // Runs once for each test suite built on this fixture, so also for MelFlagBinding. The table
    // is shared by the process, and the rows stay in it after the tests.
    static void SetUpTestSuite()
    {
        CommandSpec flags;
        flags.name = "mel_testFlags";
        // kUsage below repeats this text word for word in the expected errors, so the two have to
        // be changed together.
        flags.usage = "mel_testFlags [-q] [-e] [-t X Y Z] [-n NAME] [-v BOOL] [-c INT] [-p X Y Z]... [OBJECT [OBJECT]]";
        // Each row gives the short name, the long name, the argument types and whether the flag
        // may be repeated. Only -p may.
        flags.flags = {{"q", "query", {}, false},
                       {"e", "edit", {}, false},
                       {"t", "translate", {ArgType::Float, ArgType::Float, ArgType::Float}, false},
                       {"n", "name", {ArgType::String}, false},
                       {"v", "visible", {ArgType::Bool}, false},
                       {"c", "count", {ArgType::Int}, false},
                       {"p", "point", {ArgType::Float, ArgType::Float, ArgType::Float}, true}};
        flags.maxArgs = 2;
        flags.handler = [](CommandCall& call) { call.result = Value(describeCall(call)); };
        addRow(std::move(flags));

        // A raw row has no flags to bind. Its handler reads call.words, the text of each word, and
        // adds the number of call.args to show where the two differ.
        CommandSpec raw;
        raw.name = "mel_testRaw";
        raw.usage = "mel_testRaw [WORD...]";
        raw.raw = true;
        raw.handler = [](CommandCall& call) {
            std::string text;
            for (const std::string& word : call.words) text += "[" + word + "]";
            call.result = Value(text + " " + std::to_string(call.args.size()));
        };
        addRow(std::move(raw));
    }
};

struct FlagCase {
    const char* name;
    const char* call;     // the command, run as `print `...``
    const char* expected; // what the handler saw, or the error
    bool ok = true;
};

// The base is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MelFlagBinding : public MelCommandRows, public testing::WithParamInterface<FlagCase> {};

TEST_P(MelFlagBinding, BindsAgainstTheRow)
{
    const FlagCase& c = GetParam();
    const meltest::Outcome r = meltest::run(std::string("print `") + c.call + "`;");
    EXPECT_EQ(r.ok, c.ok) << c.call;
    // One column serves both outcomes: the printed description when the call should succeed, the
    // full error text when it should fail.
    EXPECT_EQ(c.ok ? r.out : r.err, c.expected) << c.call;
}

const char* const kUsage =
    " Usage: mel_testFlags [-q] [-e] [-t X Y Z] [-n NAME] [-v BOOL] [-c INT] [-p X Y Z]... [OBJECT [OBJECT]] //\n";

std::string flagError(const char* problem) { return std::string("// Error: line 1: mel_testFlags: ") + problem + "." + kUsage; }

// FlagCase keeps only pointers, so these texts need storage that lasts as long as the cases. The
// array has to stand before kFlagCases, as objects in one source file are initialized in order,
// and the cases refer to it by position, so a new text belongs at the end.
const std::string kErrors[] = {
    flagError("Invalid flag \"-bogus\""),
    flagError("Flag \"-n\" needs 1 argument, got 0"),
    flagError("Flag \"-t\" needs 3 arguments, got 1"),
    flagError("Flag \"-c\" expects an int, got \"many\""),
    flagError("Flag \"-c\" expects an int, got \"1.5\""),
    flagError("Flag \"-v\" expects a bool, got \"maybe\""),
    flagError("Flag \"-translate\" expects a float, got \"x\""),
    flagError("Flag \"-n\" can be given only once"),
    flagError("Expected 0 to 2 arguments, got 3"),
};

// In query mode flags take no arguments, which is why "-q -t -n obj" leaves obj as a positional.
// It holds even when -query comes after the other flag, so the mode must be known before arguments
// are handed out. Otherwise a flag collects values until its count is met or another flag begins:
// "-t 1 -e" stops at 1 of 3. A word such as -3e1 is a number and not a flag, and a quoted "-t" is
// plain text.
const FlagCase kFlagCases[] = {
    {"ShortAndLongNames", "mel_testFlags -t 1 2 3.5 -name ball pCube1", "-translate(1:float 2:float 3.5:float) -name(ball:string) | pCube1:string"},
    {"TypedArguments", "mel_testFlags -c 4 -v on", "-count(4:int) -visible(1:int) |"},
    {"BoolWordsAndNumbers", "mel_testFlags -visible false obj", "-visible(0:int) | obj:string"},
    {"NumericTextForAnInt", "mel_testFlags -c \"12\"", "-count(12:int) |"},
    {"MultiUseFlag", "mel_testFlags -p 1 2 3 -p 4 5 6", "-point(1:float 2:float 3:float) -point(4:float 5:float 6:float) |"},
    {"QueryModeFlagsTakeNoArguments", "mel_testFlags -q -t -n obj", "-query() -translate() -name() | obj:string"},
    {"QueryFlagAnywhere", "mel_testFlags -c -query obj", "-count() -query() | obj:string"},
    {"EditFlagIsASwitch", "mel_testFlags -e -v 1 obj", "-edit() -visible(1:int) | obj:string"},
    {"NegativeNumbersAreNotFlags", "mel_testFlags -t -1 -2.5 -3e1", "-translate(-1:float -2.5:float -30:float) |"},
    {"FlagArgumentsFromExpressions", "mel_testFlags -n (\"a\" + 1) -c (2 * 3)", "-name(a1:string) -count(6:int) |"},
    {"QuotedFlagTextIsPositional", "mel_testFlags \"-t\"", "| -t:string"},
    {"ArrayPositionalStaysOneArgument", "mel_testFlags {\"a\", \"b\"}", "| a b:string[]"},
    {"UnknownFlag", "mel_testFlags -bogus", kErrors[0].c_str(), false},
    {"MissingFlagArgument", "mel_testFlags -n", kErrors[1].c_str(), false},
    {"FlagArgumentCutShortByAFlag", "mel_testFlags -t 1 -e", kErrors[2].c_str(), false},
    {"WrongIntArgument", "mel_testFlags -c many", kErrors[3].c_str(), false},
    {"FractionForAnInt", "mel_testFlags -c 1.5", kErrors[4].c_str(), false},
    {"WrongBoolArgument", "mel_testFlags -v maybe", kErrors[5].c_str(), false},
    {"WrongFloatArgumentNamesTheFlagAsWritten", "mel_testFlags -translate x 1 2", kErrors[6].c_str(), false},
    {"SingleUseFlagTwice", "mel_testFlags -n a -n b", kErrors[7].c_str(), false},
    {"TooManyPositionals", "mel_testFlags a b c", kErrors[8].c_str(), false},
};

INSTANTIATE_TEST_SUITE_P(Flags, MelFlagBinding, testing::ValuesIn(kFlagCases),
                         meltest::caseName<FlagCase>);

TEST_F(MelCommandRows, FunctionSyntaxTakesFlagsNamedByTheRow)
{
    // In function syntax each argument is a string, so quoting can't tell a flag from text and the
    // row decides: "-n" is one of its flags, while "-nothing" is not and stays positional. In
    // command syntax an unknown flag such as -bogus is an error.
    const meltest::Outcome r = meltest::run("print (mel_testFlags(\"-n\", \"obj\", \"-nothing\"));");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "-name(obj:string) | -nothing:string");
}

TEST_F(MelCommandRows, RawRowsGetEveryWordAsWritten)
{
    // 1.50 must keep its last zero, which it would lose if it were turned into a number and back.
    // Variables and expressions are replaced by their values, and the array spreads over two words
    // but stays one argument, hence 8 words and 7 arguments.
    const meltest::Outcome r = meltest::run(
        "$mel_c_mode = 1; string $mel_c_names[] = {\"a\", \"b\"};\n"
        "print `mel_testRaw -flag 1.50 $mel_c_mode \"two words\" (1 + 1) $mel_c_names -q`;");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "[-flag][1.50][1][two words][2][a][b][-q] 7");
}

TEST_F(MelCommandRows, ButtonTextSetsTheGlobalAndHandsItToTheCommand)
{
    // The shape of the plug-in's button actions, run as MGlobal::executeCommand runs them.
    dvhost::mel::ExecOptions options;
    options.undo = false;
    const meltest::Outcome first = meltest::run("$mel_c_3DMODE = 1;print `mel_testRaw $mel_c_3DMODE`;", options);
    EXPECT_EQ(first.out, "[1] 1");
    EXPECT_EQ(meltest::run("$mel_c_3DMODE = 0;print `mel_testRaw $mel_c_3DMODE`;", options).out, "[0] 1");
    // The global outlives the text that set it, so a later run without the options reads the last
    // value, 0.
    EXPECT_EQ(meltest::run("print $mel_c_3DMODE;").out, "0");
}

TEST_F(MelCommandRows, HandlerMayChangeTheTableWhileItRuns)
{
    CommandSpec adder;
    adder.name = "mel_testAdder";
    adder.flags = {{"n", "name", {ArgType::String}, false}};
    adder.handler = [](CommandCall& call) {
        // Enough rows to move the table's storage; the call's flags must stay readable.
        for (int i = 0; i < 200; ++i) {
            CommandSpec row;
            row.name = "mel_testAdded" + std::to_string(i);
            row.handler = [](CommandCall&) {};
            CommandTable::instance().add(std::move(row));
        }
        // The handler removes the very row it runs from, and the next line still looks up the flag
        // by its name, so the call can't depend on the table's copy of the row.
        CommandTable::instance().remove("mel_testAdder");
        call.result = Value(call.flag("name")[0].asString());
    };
    addRow(std::move(adder));
    const meltest::Outcome r = meltest::run("print `mel_testAdder -n still`;");
    EXPECT_EQ(r.out, "still");
    // The table is shared with the other tests, so the added rows are taken out again.
    for (int i = 0; i < 200; ++i) CommandTable::instance().remove("mel_testAdded" + std::to_string(i));
}

TEST(MelThreads, ExecuteOffTheMainThreadIsRefused)
{
    dvhost::messages::Capture capture;
    dvhost::mel::ExecResult result;
    std::thread other([&] { result = dvhost::mel::execute("$mel_c_fromThread = 1;"); });
    // The result is written by the other thread, so it may be read only after the join.
    other.join();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(capture.err().find("dvhost::mel::execute was called from a thread other than the main thread"), std::string::npos);
    // The variable is still unknown, which shows that the text was refused before any of it ran
    // and not just reported as failed.
    EXPECT_EQ(meltest::run("print (whatIs(\"$mel_c_fromThread\"));").out, "Unknown");
}

TEST(MelCommandTable, RowsAreFoundByNameAndNamesAreUnique)
{
    CommandTable& table = CommandTable::instance();
    CommandSpec row;
    row.name = "mel_testUnique";
    row.handler = [](CommandCall&) {};
    // The row is passed as a copy, so the same object can be offered again, first as a duplicate
    // and later with an empty name. Both are refused by returning false.
    ASSERT_TRUE(table.add(row));
    EXPECT_FALSE(table.add(row));
    EXPECT_NE(table.find("mel_testUnique"), nullptr);
    EXPECT_TRUE(table.remove("mel_testUnique"));
    EXPECT_FALSE(table.remove("mel_testUnique"));
    EXPECT_EQ(table.find("mel_testUnique"), nullptr);
    row.name = "";
    EXPECT_FALSE(table.add(row));
    const std::vector<std::string> names = table.names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// ---- undo ----

std::vector<std::string> g_undoLog;

// Writes its name to g_undoLog whenever it is undone or redone, which makes the order of the calls
// visible to the tests.
class LoggedEntry : public dvhost::UndoEntry {
public:
    explicit LoggedEntry(std::string what) : m_what(std::move(what)) {}
    void undo() override { g_undoLog.push_back("undo " + m_what); }
    void redo() override { g_undoLog.push_back("redo " + m_what); }
    std::string label() const override { return m_what; }

private:
    std::string m_what;
};

class MelUndo : public testing::Test {
protected:
    void SetUp() override
    {
        // The queue is shared by the process, so entries, a switched-off state or log lines from
        // an earlier test are cleared before the row is set up.
        dvhost::undo::UndoQueue::instance().flush();
        dvhost::undo::UndoQueue::instance().setState(true);
        g_undoLog.clear();
        CommandSpec row;
        row.name = "mel_testUndoable";
        row.usage = "mel_testUndoable [-fail] NAME...";
        row.flags = {{"f", "fail", {}, false}};
        row.undoable = true;
        row.handler = [](CommandCall& call) {
            // The entries are recorded before the handler may throw, so a failing call has changes
            // to roll back.
            for (const std::string& name : call.stringArgs()) call.recordUndo(std::make_unique<LoggedEntry>(name));
            if (call.has("fail")) throw dvhost::mel::MelError("mel_testUndoable: asked to fail");
        };
        addRow(std::move(row));
    }
    void TearDown() override { dvhost::undo::UndoQueue::instance().flush(); }
};

TEST_F(MelUndo, OneEntryPerCommandLabelledAsWritten)
{
    const meltest::Outcome r = meltest::run("mel_testUndoable  a   b;\nmel_testUndoable c;");
    ASSERT_TRUE(r.ok) << r.err;
    auto& queue = dvhost::undo::UndoQueue::instance();
    // All entries of one command form one step in the queue, labelled with the command's text:
    // inner spaces are kept, the semicolon is not.
    EXPECT_EQ(queue.labels(), (std::vector<std::string>{"mel_testUndoable  a   b", "mel_testUndoable c"}));
    ASSERT_TRUE(queue.undo());
    ASSERT_TRUE(queue.undo());
    ASSERT_TRUE(queue.redo());
    // Within a step entries are undone last to first and redone first to last. The second undo
    // takes back b and then a, and the redo applies that same step again as a and then b.
    EXPECT_EQ(g_undoLog, (std::vector<std::string>{"undo c", "undo b", "undo a", "redo a", "redo b"}));
}

TEST_F(MelUndo, NothingIsRecordedWithUndoOffOrTheQueueOff)
{
    dvhost::mel::ExecOptions off;
    off.undo = false;
    EXPECT_TRUE(meltest::run("mel_testUndoable a;", off).ok);
    dvhost::undo::UndoQueue::instance().setState(false);
    EXPECT_TRUE(meltest::run("mel_testUndoable b;").ok);
    dvhost::undo::UndoQueue::instance().setState(true);
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u);
    // eval inherits the choice of the text that runs it.
    EXPECT_TRUE(meltest::run("eval \"mel_testUndoable c\";", off).ok);
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u);
    // The step is labelled with the command inside the text given to eval, not with the eval that
    // ran it.
    EXPECT_TRUE(meltest::run("eval \"mel_testUndoable d\";").ok);
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().labels(), (std::vector<std::string>{"mel_testUndoable d"}));
}

TEST_F(MelUndo, AFailedCommandIsRolledBackAndNotQueued)
{
    const meltest::Outcome r = meltest::run("mel_testUndoable -fail x y;");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "// Error: line 1: mel_testUndoable: asked to fail //\n");
    // The rollback runs in reverse order and at once, without any call to undo() by the test. The
    // queue stays empty, so a later undo can't take the same changes back twice.
    EXPECT_EQ(g_undoLog, (std::vector<std::string>{"undo y", "undo x"}));
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u);
}

} // namespace
