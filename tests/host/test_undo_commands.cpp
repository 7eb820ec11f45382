// undo, redo, undoInfo and flushUndo, with the test plug-in's undoable counter.
#include <gtest/gtest.h>

#include <string>

#include "plugin_test_support.h"

namespace {

using dvtest::melValue;
using dvtest::runMel;

// Each test drives the undo queue through MEL and checks it from two sides: the counter's value
// shows which doIt, undoIt and redoIt calls ran, and the live count shows how many command
// instances still exist. The tests compare absolute numbers, so each one relies on starting with a
// zero counter, no kept instances and an empty queue.
class UndoCommandsTest : public dvtest::HostServicesTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because loadPlugin already needs the host running.
        HostServicesTest::SetUp();
        ASSERT_TRUE(runMel("loadPlugin testCounter").ok);
    }
    int counter() { return melValue("testCounterValue").asInt(); }
    int live() { return melValue("testCounterLive").asInt(); }
};

TEST_F(UndoCommandsTest, UndoAndRedoReportTheCommandAndRunItsUndoItAndRedoIt)
{
    // Two commands in one MEL text make two entries, so one undo takes back only the 3: 5 becomes
    // 2.
    runMel("testCounter -by 2; testCounter -by 3");
    ASSERT_EQ(counter(), 5);

    auto r = runMel("undo");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.out, "// Undo: testCounter -by 3 //\n");
    EXPECT_EQ(counter(), 2);

    r = runMel("redo");
    EXPECT_EQ(r.out, "// Redo: testCounter -by 3 //\n");
    EXPECT_EQ(counter(), 5);

    // The first redo used up the redo side, so this one only warns, still succeeds and leaves the
    // counter at 5.
    r = runMel("redo");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.err, "// Warning: There are no more commands to redo. //\n");
    EXPECT_EQ(counter(), 5);
}

TEST_F(UndoCommandsTest, NothingToUndoIsAWarningNotAnError)
{
    auto r = runMel("undo");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.err, "// Warning: There are no more commands to undo. //\n");
}

TEST_F(UndoCommandsTest, KeptInstancesLiveUntilTheirEntryIsDeleted)
{
    runMel("testCounter; testCounter; testCounter");
    EXPECT_EQ(live(), 3);
    runMel("testCounterValue"); // not undoable: deleted at once
    EXPECT_EQ(live(), 3);

    // A shorter length trims the queue at once, without waiting for the next command: three
    // entries become two and the dropped one's instance is deleted.
    runMel("undoInfo -length 2");
    EXPECT_EQ(live(), 2);
    EXPECT_EQ(melValue("undoInfo -q -length").asInt(), 2);

    runMel("undo; testCounter -by 10"); // the undone one is dropped with the redo side
    EXPECT_EQ(live(), 2);
    // Three steps of 1 make 3, the undo leaves 2, and adding 10 gives 12.
    EXPECT_EQ(counter(), 12);

    runMel("flushUndo");
    EXPECT_EQ(live(), 0);
    EXPECT_TRUE(runMel("undo").err.find("no more commands to undo") != std::string::npos);
}

TEST_F(UndoCommandsTest, NotRecordedWhenUndoIsOff)
{
    runMel("testCounter", /*undo=*/false);
    EXPECT_EQ(live(), 0);
    // The state applies from the next command on, even within the same text.
    runMel("undoInfo -state off; testCounter");
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(melValue("undoInfo -q -state").asInt(), 0);
    runMel("undoInfo -state on; testCounter");
    EXPECT_EQ(live(), 1);
    // All three commands ran and added 1 each; being unrecorded only costs them their entry.
    EXPECT_EQ(counter(), 3);
}

TEST_F(UndoCommandsTest, UndoInfoQueriesAndRefusesBadSettings)
{
    EXPECT_EQ(melValue("undoInfo -q -length").asInt(), 50);
    EXPECT_EQ(melValue("undoInfo -q -infinity").asInt(), 0);
    EXPECT_EQ(melValue("undoInfo -q -state").asInt(), 1);
    runMel("testCounter -by 4");
    EXPECT_EQ(melValue("undoInfo -q -undoName").asString(), "testCounter -by 4");

    // The bad length refuses the whole command, so the valid -state off beside it must not take
    // effect either.
    auto r = runMel("undoInfo -length -1 -state off");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("undoInfo: -length must be 0 or more, not -1"), std::string::npos) << r.err;
    // Nothing changed: the state is still on and the entry still there.
    EXPECT_EQ(melValue("undoInfo -q -state").asInt(), 1);
    EXPECT_EQ(melValue("undoInfo -q -length").asInt(), 50);
    EXPECT_EQ(live(), 1);

    r = runMel("undoInfo -q");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("-query needs one of"), std::string::npos) << r.err;
}

TEST_F(UndoCommandsTest, FailingUndoItIsAnErrorNamingTheCommand)
{
    runMel("testCounter -failUndo");
    auto r = runMel("undo");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("undoIt of \"testCounter -failUndo\" failed: (kFailure): Operation failed"),
              std::string::npos)
        << r.err;
    // The failed undoIt took nothing back, so the 1 added by the command stays.
    EXPECT_EQ(counter(), 1);
}

TEST_F(UndoCommandsTest, UnloadFlushesThePluginsEntriesFirst)
{
    // The kept instances run code from the plug-in's library, so their entries have to go before
    // it is unloaded.
    runMel("testCounter; testCounter");
    ASSERT_EQ(dvhost::undo::UndoQueue::instance().size(), 2u);
    auto r = runMel("unloadPlugin testCounter");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u);
    EXPECT_TRUE(runMel("undo").err.find("no more commands to undo") != std::string::npos);
}

} // namespace
