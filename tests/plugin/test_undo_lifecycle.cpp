// The undo command and the selection callback with the host's undo queue:
// the requests they grant, what a hand-typed entry does, and that the store
// holds no snapshot the queue can no longer reach while losing none it can.
#include <string>

#include <gtest/gtest.h>

#include "UndoFixture.h"

namespace {

using undotest::mel;
using undotest::translationOf;
using undotest::UndoTest;

size_t snapshotCount()
{
    size_t n = 0;
    for (UndoSnapshot* s = undoStore.head(); s; s = s->m_pNext.get()) ++n;
    return n;
}

using CommandTest = UndoTest;

TEST_F(CommandTest, OnlyTheMatchingNumberGrantsASave)
{
    mel("createNode transform -n A; select -r A;");
    pluginState.undoEntryCount = 2;
    mel("dv_CreateUndoEntry 5;");
    EXPECT_EQ(undoStore.saveRequests(), 0);
    EXPECT_EQ(queue().undoLabel(), "dv_CreateUndoEntry 5");

    mel("dv_CreateUndoEntry 2;");
    EXPECT_EQ(undoStore.saveRequests(), 1);
    mel("select -r A; createNode transform -n B; select -r A;"); // no save in between: the request stays
    EXPECT_EQ(undoStore.saveRequests(), 1);
    EXPECT_TRUE(undoStore.saveSelectionState());
    EXPECT_EQ(snapshotCount(), 1u);
    EXPECT_EQ(undoStore.saveRequests(), 0);
}

TEST_F(CommandTest, BadArgumentsAreReportedAndChangeNothing)
{
    for (const char* text : {"dv_CreateUndoEntry", "dv_CreateUndoEntry one", "dv_CreateUndoEntry 0 1"}) {
        dvhost::messages::Capture capture;
        dvhost::mel::ExecResult r = dvhost::mel::execute(text, {});
        EXPECT_FALSE(r.ok) << text;
        EXPECT_NE(capture.err().find("dv_CreateUndoEntry"), std::string::npos) << capture.err();
        EXPECT_EQ(undoStore.saveRequests(), 0) << text;
        EXPECT_EQ(queue().size(), 0u) << text;
    }
}

TEST_F(CommandTest, UndoBeforeAnySnapshotFailsAndRedoDoesNothing)
{
    mel("dv_CreateUndoEntry 7;");
    dvhost::messages::Capture capture;
    EXPECT_FALSE(dvhost::mel::execute("undo", {}).ok);
    EXPECT_NE(capture.err().find("undoIt of \"dv_CreateUndoEntry 7\" failed"), std::string::npos) << capture.err();
    EXPECT_TRUE(dvhost::mel::execute("redo", {}).ok);
    EXPECT_EQ(undoStore.head(), nullptr);
}

TEST_F(CommandTest, OnlyEditUndoneAndRedone)
{
    mel("createNode transform -n A; select -r A;");
    gesture(MVector(2, 0, 0));
    mel("undo;");
    // The state after the edit was kept first, then the one before it applied.
    EXPECT_EQ(snapshotCount(), 2u);
    EXPECT_TRUE(undoStore.head()->m_pNext->m_records.at(0).m_pTranslation->isEquivalent(MPoint(2, 0, 0)));
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(0, 0, 0)));
    mel("redo;");
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(2, 0, 0)));
}

using SelectionTrackingTest = UndoTest;

TEST_F(SelectionTrackingTest, ChangeBeforeAnyEditRecordsNothing)
{
    mel("createNode transform -n A; createNode transform -n B; select -r A; select -r B;");
    EXPECT_EQ(undoStore.head(), nullptr);
    EXPECT_EQ(undoStore.saveRequests(), 0);
}

TEST_F(SelectionTrackingTest, FirstChangeAfterAnEditRecordsOneFlaggedSnapshotOfTheOldSelection)
{
    mel("createNode transform -n A; createNode transform -n B; select -r A;");
    gesture(MVector(1, 0, 0));
    mel("select -r B;");
    ASSERT_EQ(snapshotCount(), 2u);
    const UndoSnapshot& flagged = *undoStore.current();
    EXPECT_TRUE(flagged.m_bSelectionChange);
    ASSERT_EQ(flagged.m_records.size(), 1u);
    EXPECT_TRUE(flagged.m_records[0].m_pTranslation->isEquivalent(MPoint(1, 0, 0)));
    // The callback's own switches of the selection recorded nothing more, and
    // the selection it leaves is the new one.
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    MStringArray names;
    active.getSelectionStrings(names);
    ASSERT_EQ(names.length(), 1u);
    EXPECT_EQ(std::string(names[0].asChar()), "B");

    mel("select -r A; select -r B;");
    EXPECT_EQ(snapshotCount(), 2u);
}

// The store follows the queue: what the queue drops, the store releases.
using StoreBoundTest = UndoTest;

TEST_F(StoreBoundTest, QueueLengthBoundsTheSnapshotsAndEveryKeptEntryStillUndoes)
{
    mel("createNode transform -n A; select -r A; undoInfo -length 3;");
    queue().flush();
    for (int i = 1; i <= 6; ++i) gesture(MVector(1, 0, 0)); // A ends at x = 6
    EXPECT_EQ(queue().size(), 3u);
    EXPECT_EQ(undoStore.liveSnapshots(), 3u);
    EXPECT_EQ(snapshotCount(), 3u);

    for (double x : {5.0, 4.0, 3.0}) {
        mel("undo;");
        EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(x, 0, 0))) << translationOf("A");
    }
    EXPECT_TRUE(undoStore.head()->m_bUndone);
    for (double x : {4.0, 5.0, 6.0}) {
        mel("redo;");
        EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(x, 0, 0))) << translationOf("A");
    }
    EXPECT_EQ(undoStore.liveSnapshots(), 4u); // three before-states and the state after the last
}

TEST_F(StoreBoundTest, ShorterQueueWithEditsUndoneKeepsWhatRedoNeeds)
{
    mel("createNode transform -n A; select -r A;");
    queue().flush();
    for (int i = 1; i <= 3; ++i) gesture(MVector(1, 0, 0));
    mel("undo; undo;"); // A at x = 1; the second and third edits wait for redo
    mel("undoInfo -length 2;"); // the first edit goes
    EXPECT_EQ(queue().size(), 2u);
    EXPECT_EQ(undoStore.liveSnapshots(), 3u);
    EXPECT_TRUE(undoStore.head()->m_bUndone);
    mel("redo;");
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(2, 0, 0)));
    mel("redo;");
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(3, 0, 0)));
    mel("undo; undo;");
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(1, 0, 0)));
}

TEST_F(StoreBoundTest, FlushAndUndoOffReleaseEverything)
{
    mel("createNode transform -n A; select -r A;");
    gesture(MVector(1, 0, 0));
    gesture(MVector(1, 0, 0));
    mel("flushUndo;");
    EXPECT_EQ(undoStore.liveSnapshots(), 0u);
    EXPECT_EQ(undoStore.head(), nullptr);

    mel("undoInfo -state off;");
    gesture(MVector(1, 0, 0));
    EXPECT_EQ(undoStore.liveSnapshots(), 0u);
    EXPECT_EQ(undoStore.saveRequests(), 0);

    mel("undoInfo -state on;");
    gesture(MVector(1, 0, 0)); // A from x = 3 to 4
    mel("undo;");
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(3, 0, 0)));
}

TEST_F(StoreBoundTest, AnEditAfterUndoingAllStartsAFreshList)
{
    mel("createNode transform -n A; select -r A;");
    gesture(MVector(1, 0, 0));
    mel("undo;");
    gesture(MVector(0, 1, 0)); // the first edit's redo is gone with its entry
    EXPECT_EQ(undoStore.liveSnapshots(), 1u);
    mel("undo;");
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(0, 0, 0)));
    mel("redo;");
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(0, 1, 0)));
}

} // namespace
