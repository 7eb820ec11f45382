// Every undo entry holds the nodes it edits: a node renamed behind the queue's
// back (MEL run with undo off) is still the node its entries undo and redo, and
// a node made again by redo is the same node, so the entries after it still apply.
// The links an undone deletion makes again meet what was changed behind its back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// Undoing a deletion, of a node or of an attribute added to it, links the plugs
// again as they were. What was changed behind the queue's back since can stop
// one link: that one is reported, the others still come back, and nothing made
// since is replaced. A redo and a second undo end the same way.
struct RelinkCase {
    const char* name;
    const char* since; // not recorded, between the deletion and its undo
    // After the undo: each plug with what feeds it ("" nothing).
    std::vector<std::pair<const char*, const char*>> feeds;
    const char* warning; // the undo's one warning; null: it reports nothing
};

std::string feederOf(const std::string& plug)
{
    const Names sources = melOk("listConnections -s 1 -d 0 -p 1 " + plug).asStringArray();
    std::string joined;
    for (const std::string& source : sources) joined += (joined.empty() ? "" : " ") + source;
    return joined;
}

TEST_F(DagTest, UndoingADeletionLinksWhatItCanAndReportsTheRest)
{
    const RelinkCase cases[] = {
        {"nothing", "", {{"b.tx", "a.w"}, {"c.tx", "a.w"}, {"a.w", "d.out"}}, nullptr},
        {"fed since", "connectAttr e.tx b.tx",
         {{"b.tx", "e.translateX"}, {"c.tx", "a.w"}, {"a.w", "d.out"}},
         "reconnecting \"a.w\" to \"b.tx\": \"b.translateX\" already has an incoming connection from "
         "\"e.translateX\"; use -f to replace it"},
        {"node gone", "delete b", {{"c.tx", "a.w"}, {"a.w", "d.out"}},
         "reconnecting \"a.w\" to \"b.tx\": \"b\" no longer exists; its change cannot be undone or redone"},
        {"attribute gone", "deleteAttr d.out", {{"b.tx", "a.w"}, {"c.tx", "a.w"}, {"a.w", ""}},
         "reconnecting \"d.out\" to \"a.w\": node \"d\" has no attribute \"out\""},
        // d.out -> a.w would close b.tx -> d.out into a loop.
        {"cycle", "connectAttr b.tx d.out", {{"b.tx", "a.w"}, {"c.tx", "a.w"}, {"a.w", ""}, {"d.out", "b.translateX"}},
         "reconnecting \"d.out\" to \"a.w\": connecting \"d.out\" to \"a.w\" would make a cycle"},
    };
    for (const char* deletion : {"deleteAttr a.w", "delete a"})
        for (const RelinkCase& c : cases) {
            SCOPED_TRACE(std::string(deletion) + ", " + c.name);
            unrecorded("file -f -new; createNode transform -n a; createNode transform -n b; createNode transform -n c;"
                       "createNode transform -n d; createNode transform -n e;"
                       "addAttr -ln w -at double a; addAttr -ln out -at double d;"
                       "connectAttr a.w b.tx; connectAttr a.w c.tx; connectAttr d.out a.w");
            dvhost::undo::UndoQueue::instance().flush();
            melOk(deletion);
            unrecorded(c.since);
            MelRun undo = mel("undo");
            EXPECT_TRUE(undo.ok) << undo.err;
            EXPECT_EQ(undo.err, c.warning ? "// Warning: " + std::string(c.warning) + " //\n" : "");
            for (const auto& [plug, feeder] : c.feeds) EXPECT_EQ(feederOf(plug), feeder) << plug;
            // The redo takes what is linked then; the link refused may be tried
            // again (the node's record) or not (the attribute's), to the same end.
            MelRun again = mel("redo; undo");
            EXPECT_TRUE(again.ok) << again.err;
            EXPECT_EQ(again.err.find("// Error"), std::string::npos) << again.err;
            for (const auto& [plug, feeder] : c.feeds) EXPECT_EQ(feederOf(plug), feeder) << "again: " << plug;
        }
}

} // namespace
