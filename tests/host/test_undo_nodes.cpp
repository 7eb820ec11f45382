// Every undo entry holds the nodes it edits: a node renamed behind the queue's
// back (MEL run with undo off) is still the node its entries undo and redo, and
// a node made again by redo is the same node, so the entries after it still apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dag_test_support.h"

namespace {

using namespace dagtest;
using Names = std::vector<std::string>;

// Runs MEL that the undo queue does not see.
void unrecorded(const std::string& text)
{
    dvhost::messages::Capture quiet;
    dvhost::mel::ExecOptions options;
    options.undo = false;
    ASSERT_TRUE(dvhost::mel::execute(text, options).ok) << text;
}

Names selected() { return melOk("ls -sl").asStringArray(); }

struct HeldNodeCase {
    const char* name;
    const char* prepare; // not recorded
    const char* edit;    // recorded: its entry is undone and redone
    const char* query;   // after the rename of "a" to "z"
    std::string undone; // what the query shows after undo
    std::string redone; // and after redo
};

std::string shown(const dvhost::mel::Value& value) { return value.display(); }

class UndoHeldNodes : public DagTest, public ::testing::WithParamInterface<HeldNodeCase> {};

TEST_P(UndoHeldNodes, AnEntryFollowsItsNodeThroughARenameItDidNotSee)
{
    const HeldNodeCase& c = GetParam();
    unrecorded(c.prepare);
    melOk(c.edit);
    unrecorded("rename a z");

    MelRun undo = mel("undo");
    EXPECT_TRUE(undo.ok) << undo.err;
    EXPECT_EQ(undo.err, "") << c.name;
    EXPECT_EQ(shown(melOk(c.query)), c.undone) << c.name;
    MelRun redo = mel("redo");
    EXPECT_EQ(redo.err, "") << c.name;
    EXPECT_EQ(shown(melOk(c.query)), c.redone) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UndoHeldNodes,
    ::testing::Values(HeldNodeCase{"select", "createNode transform -n a; select -cl", "select a", "ls -sl", "", "z"},
                      HeldNodeCase{"move", "createNode transform -n a", "move 1 2 3 a", "getAttr z.ty", "0", "2"},
                      HeldNodeCase{"setAttr", "createNode transform -n a", "setAttr a.tz 4", "getAttr z.tz", "0", "4"},
                      HeldNodeCase{"parent", "createNode transform -n g; createNode transform -n a", "parent a g",
                                   "listRelatives -p z", "", "g"}),
    [](const ::testing::TestParamInfo<HeldNodeCase>& param) { return std::string(param.param.name); });

// Undoing a made primitive and redoing it brings back the same node: the
// entries recorded after it (here a move) find it again.
TEST_F(DagTest, ARedoneCreationIsTheSameNodeForTheEntriesAfterIt)
{
    melOk("polySphere -n a; move 0 5 0 a");
    unrecorded("rename a z");
    melOk("undo; undo");
    EXPECT_EQ(melOk("ls z").asStringArray(), Names{}) << "the sphere is gone";
    MelRun redo = mel("redo; redo");
    EXPECT_TRUE(redo.ok) << redo.err;
    EXPECT_EQ(redo.err, "");
    EXPECT_EQ(melOk("getAttr z.ty").asFloat(), 5.0f) << "the move applies to the sphere brought back";
    EXPECT_EQ(selected(), Names{"z"});
}

} // namespace
