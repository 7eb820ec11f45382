// Every undo entry holds the nodes it edits: a node renamed behind the queue's
// back (MEL run with undo off) is still the node its entries undo and redo, and
// a node made again by redo is the same node, so the entries after it still apply.
// The links an undone deletion makes again meet what was changed behind its back,
// and so do an attribute given back to its node and its names given back.
#include <gtest/gtest.h>

#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dag_test_support.h"
#include "scene/files/SceneFile.h"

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

// An attribute taken off its node (deleteAttr, the undo of addAttr) can be put
// back behind the queue's back before the step that gives it back: the API's
// addAttribute is not undoable, and MEL run with undo off can add another of its
// name. Giving it then would leave the node holding it twice, two attributes of
// one name or one attribute on two nodes, a scene whose own file does not reopen.
// What the user put there since stays, and the step says what it did not do.
struct GiveBackCase {
    const char* name;
    // Between the take and the give; a and b are the nodes, w the attribute taken.
    std::function<void(MFnDependencyNode& a, MFnDependencyNode& b, const MObject& w)> since;
    const char* warning; // the give's one warning, after its label; null: none
    const char* aw;      // getAttr a.w after the give; null: a has no w
    std::vector<std::pair<const char*, const char*>> feeds; // as in RelinkCase
    Names onB;                                              // listAttr -ud b
};

struct Taking {
    const char* label; // the entry's
    bool recordAdd;    // addAttr recorded: its undo takes and its redo gives
    const char* take;
    const char* give;
    const char* again; // takes and gives once more
};

// The scene written to file text and read back: its warnings (none expected) and
// whether it reads back as the same scene.
std::pair<std::string, bool> reread()
{
    namespace files = dvhost::scene::files;
    const std::string text = files::sceneText("s.ma");
    dvhost::messages::Capture capture;
    files::applyScene(files::parseScene(text, "s.ma"), "s.ma");
    return {capture.err(), files::sceneText("s.ma") == text};
}

TEST_F(DagTest, AnAttributePutBackSinceKeepsWhatTheUserGaveItAndIsNotGivenTwice)
{
    const GiveBackCase cases[] = {
        {"nothing", [](MFnDependencyNode&, MFnDependencyNode&, const MObject&) {}, nullptr, "5",
         {{"b.tx", "a.w"}, {"b.ty", ""}}, {}},
        {"the same attribute through the API",
         [](MFnDependencyNode& a, MFnDependencyNode&, const MObject& w) {
             ASSERT_EQ(a.addAttribute(w), MStatus::kSuccess);
             unrecorded("setAttr a.w 7; connectAttr a.w b.ty");
         },
         "\"a.w\" is on the node again; its values and links stay as they are", "7", {{"b.tx", ""}, {"b.ty", "a.w"}}, {}},
        {"another of its name through MEL",
         [](MFnDependencyNode&, MFnDependencyNode&, const MObject&) {
             unrecorded("addAttr -ln w -at double a; setAttr a.w 7; connectAttr a.w b.ty");
         },
         "\"a\" already has an attribute named \"w\"", "7", {{"b.tx", ""}, {"b.ty", "a.w"}}, {}},
        {"the same attribute on another node",
         [](MFnDependencyNode&, MFnDependencyNode& b, const MObject& w) { ASSERT_EQ(b.addAttribute(w), MStatus::kSuccess); },
         "\"w\" is already an attribute of a node or node type; make a new one", nullptr, {{"b.tx", ""}, {"b.ty", ""}},
         {"w"}},
    };
    const Taking takings[] = {
        {"deleteAttr a.w", false, "deleteAttr a.w", "undo", "redo; undo"},
        {"addAttr a.w", true, "undo", "redo", "undo; redo"},
    };
    for (const Taking& taking : takings)
        for (const GiveBackCase& c : cases) {
            SCOPED_TRACE(std::string(taking.label) + ", " + c.name);
            unrecorded("file -f -new; createNode transform -n a; createNode transform -n b");
            dvhost::undo::UndoQueue::instance().flush();
            const std::string add = "addAttr -ln w -at double a";
            taking.recordAdd ? (void)melOk(add) : unrecorded(add);
            unrecorded("setAttr a.w 5; connectAttr a.w b.tx");
            MFnDependencyNode a(dvhost::scene::Scene::instance().find("a")->object());
            MFnDependencyNode b(dvhost::scene::Scene::instance().find("b")->object());
            const MObject w = a.attribute("w");
            const unsigned withW = a.attributeCount();

            melOk(taking.take);
            c.since(a, b, w);
            MelRun give = mel(taking.give);
            EXPECT_TRUE(give.ok) << give.err;
            EXPECT_EQ(give.err, c.warning ? "// Warning: " + std::string(taking.label) + ": " + c.warning + " //\n" : "");
            auto expectGivenBack = [&](const char* when) {
                EXPECT_EQ(a.attributeCount(), c.aw ? withW : withW - 1) << when;
                if (c.aw) {
                    EXPECT_EQ(shown(melOk("getAttr a.w")), c.aw) << when;
                }
                for (const auto& [plug, feeder] : c.feeds) EXPECT_EQ(feederOf(plug), feeder) << when << ": " << plug;
                EXPECT_EQ(melOk("listAttr -ud b").asStringArray(), c.onB) << when;
            };
            expectGivenBack("given back");
            MelRun again = mel(taking.again);
            EXPECT_TRUE(again.ok) << again.err;
            EXPECT_EQ(again.err.find("// Error"), std::string::npos) << again.err;
            expectGivenBack("again");
            const auto [warnings, same] = reread();
            EXPECT_EQ(warnings, "");
            EXPECT_TRUE(same);
        }
}

// An attribute added to a node and renamed (a compound's child named by
// addAttr -p, MDGModifier::renameAttribute) can meet on the undo of the rename
// what was done behind its back: its old name given to another attribute, the
// attribute taken off the node, or moved to another node. Naming it back then
// would leave a node with two attributes of one name, a scene whose own file does
// not reopen; the undo says why, changes nothing and keeps its names for later.
struct RenameBackCase {
    const char* name;
    // Between the rename of a.cX to red and its undo; c is the compound.
    std::function<void(MFnDependencyNode& a, MFnDependencyNode& b, const MObject& c)> since;
    const char* warning; // the undo's one warning, after its label; null: none
    Names onA, onB;      // listAttr -ud after the undo
    std::vector<std::pair<const char*, const char*>> values; // getAttr of a plug after the undo
};

TEST_F(DagTest, ARenameIsUndoneOnlyWhereTheOldNameIsStillFree)
{
    const Names renamedBack{"c", "cX", "cY", "cZ"}, stillRed{"c", "red", "cY", "cZ"};
    const RenameBackCase cases[] = {
        {"nothing", [](MFnDependencyNode&, MFnDependencyNode&, const MObject&) {}, nullptr, renamedBack, {},
         {{"a.cX", "3"}}},
        {"its old name taken through MEL",
         [](MFnDependencyNode&, MFnDependencyNode&, const MObject&) { unrecorded("addAttr -ln cX -at double a; setAttr a.cX 9"); },
         "\"a\" already has an attribute named \"cX\"", {"c", "red", "cY", "cZ", "cX"}, {}, {{"a.cX", "9"}, {"a.red", "3"}}},
        {"taken off through the API",
         [](MFnDependencyNode& a, MFnDependencyNode&, const MObject& c) { ASSERT_EQ(a.removeAttribute(c), MStatus::kSuccess); },
         "\"a\" has no attribute \"red\"", {}, {}, {}},
        {"taken off and put back",
         [](MFnDependencyNode& a, MFnDependencyNode&, const MObject& c) {
             ASSERT_EQ(a.removeAttribute(c), MStatus::kSuccess);
             ASSERT_EQ(a.addAttribute(c), MStatus::kSuccess);
         },
         nullptr, renamedBack, {}, {}},
        {"taken off, put back, its old name taken",
         [](MFnDependencyNode& a, MFnDependencyNode&, const MObject& c) {
             ASSERT_EQ(a.removeAttribute(c), MStatus::kSuccess);
             ASSERT_EQ(a.addAttribute(c), MStatus::kSuccess);
             unrecorded("addAttr -ln cX -at double a");
         },
         "\"a\" already has an attribute named \"cX\"", {"c", "red", "cY", "cZ", "cX"}, {}, {}},
        {"moved to a node that has a cX since",
         [](MFnDependencyNode& a, MFnDependencyNode& b, const MObject& c) {
             ASSERT_EQ(a.removeAttribute(c), MStatus::kSuccess);
             ASSERT_EQ(b.addAttribute(c), MStatus::kSuccess);
             unrecorded("addAttr -ln cX -at double b");
         },
         "\"a\" has no attribute \"red\"", {}, {"c", "red", "cY", "cZ", "cX"}, {}},
    };
    for (const bool byModifier : {false, true})
        for (const RenameBackCase& c : cases) {
            SCOPED_TRACE(std::string(byModifier ? "MDGModifier" : "addAttr -p") + ", " + c.name);
            unrecorded("file -f -new; createNode transform -n a; createNode transform -n b;"
                       "addAttr -ln c -at double3 a; addAttr -ln cX -at double -p c a;"
                       "addAttr -ln cY -at double -p c a; addAttr -ln cZ -at double -p c a; setAttr a.cX 3");
            dvhost::undo::UndoQueue::instance().flush();
            MFnDependencyNode a(dvhost::scene::Scene::instance().find("a")->object());
            MFnDependencyNode b(dvhost::scene::Scene::instance().find("b")->object());
            const MObject compound = a.attribute("c");
            // The modifier's undo lives beside the queue: undoIt and doIt stand for undo and redo.
            MDGModifier modifier;
            auto step = [&](bool undoing) {
                if (!byModifier) return mel(undoing ? "undo" : "redo").err;
                dvhost::messages::Capture capture;
                EXPECT_EQ(undoing ? modifier.undoIt() : modifier.doIt(), MStatus::kSuccess);
                return capture.err();
            };
            if (byModifier) {
                ASSERT_EQ(modifier.renameAttribute(a.object(), a.attribute("cX"), "red", "red"), MStatus::kSuccess);
                ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
            } else {
                melOk("addAttr -ln red -at double -p c a");
            }
            ASSERT_EQ(melOk("listAttr -ud a").asStringArray(), stillRed);
            c.since(a, b, compound);
            const std::string label = byModifier ? "rename a.cX to red" : "addAttr a.red";
            EXPECT_EQ(step(true), c.warning ? "// Warning: " + label + ": " + c.warning + " //\n" : "");
            auto expectUndone = [&](const char* when) {
                EXPECT_EQ(melOk("listAttr -ud a").asStringArray(), c.onA) << when;
                EXPECT_EQ(melOk("listAttr -ud b").asStringArray(), c.onB) << when;
                for (const auto& [plug, value] : c.values) EXPECT_EQ(shown(melOk(std::string("getAttr ") + plug)), value) << when;
            };
            expectUndone("undone");
            std::string again = step(false);
            again += step(true);
            EXPECT_EQ(again.find("// Error"), std::string::npos) << again;
            expectUndone("again");
            const auto [warnings, same] = reread();
            EXPECT_EQ(warnings, "");
            EXPECT_TRUE(same);
        }
}

} // namespace
