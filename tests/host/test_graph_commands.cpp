// The scene's MEL commands: undo and redo of each edit, and bad input that
// must give an error in the host's form and change nothing.
#include <algorithm>
#include <sstream>

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include "scene/files/SceneFile.h"
#include "test_graph_support.h"

namespace {

using namespace graphtest;
using dvtest::melValue;
using dvtest::runMel;

// A small scene that the tests quote by value. a.inA is 1.5 and the inB inputs are left at 0, so
// a.sum is 1.5; it feeds b.inA and mid.tz, and b.sum feeds leaf.ty. Nodes, values and connections
// here are repeated in the expected results and messages below, so changing one means checking
// each test that names it.
class GraphCommands : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        buildScene();
    }
    // Static and free of fixture state, so a test can call it again in mid-run to throw away
    // whatever the last edit left and begin from the same scene.
    static void buildScene()
    {
        melValue("file -f -new");
        melValue("createNode graphAdder -n a -ss; createNode graphAdder -n b -ss; createNode graphArray -n arr -ss");
        // Parents come first, because -p names a node that has to exist by then.
        melValue("createNode transform -n root -ss; createNode transform -n mid -p root -ss; createNode transform -n leaf -p mid -ss");
        // A range of two elements with three children each takes six numbers: pts[0] becomes 1 2 3
        // and pts[1] becomes 4 5 6.
        melValue("setAttr a.inA 1.5; setAttr arr.pts[0:1] 1 2 3 4 5 6; setAttr mid.tx 3");
        melValue("connectAttr a.sum b.inA; connectAttr b.sum leaf.ty; connectAttr a.sum mid.tz");
        // The build's own entries go, so that one undo after an edit takes back that edit alone,
        // and the tests that expect an empty queue count only the commands they ran.
        dvhost::undo::UndoQueue::instance().flush();
    }
};

// The scene as its file would hold it, line by line in sorted order: equal for
// equal scenes whatever order nodes and connections were made in.
std::vector<std::string> sceneLines()
{
    // The same name is passed on each call, so the name cannot make two texts differ.
    std::istringstream text(dvhost::scene::files::sceneText("s.ma"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // Sorting forgets where a line stood but keeps duplicates: a line written twice on one side
    // and once on the other still makes the scenes unequal.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Takes a snapshot before and after each edit, then goes undo, redo, undo between the two. The
// last undo shows that redo left an entry that can be taken back again.
TEST_F(GraphCommands, EveryEditUndoesAndRedoes)
{
    // Each entry has to be one undo step, even where it touches several things: "delete b arr"
    // removes two nodes, "connectAttr -f" drops a.sum from mid.tz before joining b.sum, and the
    // last one carries a lock and a value together.
    const char* edits[] = {
        "createNode graphAdder -n fresh -ss",
        "createNode transform -n kid -p leaf -ss",
        "delete a",
        "delete root",
        "delete persp",
        "delete b arr",
        "rename a renamed",
        "setAttr b.inB 8",
        "setAttr arr.pts[1:2] 9 9 9 7 7 7",
        "setAttr arr.label -type \"string\" \"text\"",
        "connectAttr a.sum arr.pts[0].px",
        "connectAttr -f b.sum mid.tz",
        "disconnectAttr a.sum b.inA",
        "setAttr -l on mid.t",
        "setAttr -l on a.inB 4",
    };
    for (const char* edit : edits) {
        // Building anew keeps an edit whose undo went wrong from spoiling the snapshots of the
        // next one.
        buildScene();
        auto before = sceneLines();
        auto r = runMel(edit);
        // An ASSERT ends the whole test, so the edits after a refused one are not tried; the
        // EXPECT checks let the loop go on.
        ASSERT_TRUE(r.ok) << edit << "\n" << r.err;
        auto after = sceneLines();
        // An edit that did not show in the text would pass the undo checks below without testing
        // anything.
        EXPECT_NE(before, after) << edit;
        ASSERT_TRUE(runMel("undo").ok) << edit;
        EXPECT_EQ(sceneLines(), before) << "undo of: " << edit;
        ASSERT_TRUE(runMel("redo").ok) << edit;
        EXPECT_EQ(sceneLines(), after) << "redo of: " << edit;
        ASSERT_TRUE(runMel("undo").ok) << edit;
        EXPECT_EQ(sceneLines(), before) << "second undo of: " << edit;
    }
}

TEST_F(GraphCommands, UndoOfADeletionRestoresValuesAndConnections)
{
    melValue("delete a");
    // Only the destination side is left: b lost its source with a and still feeds leaf.
    EXPECT_EQ(melValue("listConnections b").asStringArray(), (std::vector<std::string>{"leaf"}));
    melValue("undo");
    EXPECT_FLOAT_EQ(melValue("getAttr a.inA").asFloat(), 1.5f);
    // With -d 1 -s 0 only destinations are listed, and b comes before mid as it did when the scene
    // was built.
    EXPECT_EQ(melValue("listConnections -d 1 -s 0 a").asStringArray(), (std::vector<std::string>{"b", "mid"}));
    // The new value has to travel the restored connections: 1.5 + 2 = 3.5 at a.sum, then 3.5 + 0
    // at b.sum, which leaf.ty reads.
    melValue("setAttr a.inB 2");
    EXPECT_FLOAT_EQ(melValue("getAttr leaf.ty").asFloat(), 3.5f) << "the restored node computes again";
}

TEST_F(GraphCommands, BadInputGivesAnErrorAndChangesNothing)
{
    // The message is looked for anywhere in the error output, so it may be just the telling part
    // of a longer line.
    struct Case {
        const char* text;
        const char* message;
    };
    // Some cases depend on exact limits. 1e39 is a valid double but beyond the largest float,
    // about 3.4e38, and 3e9 is beyond the largest 32-bit int, 2147483647. "delete a ghost" names a
    // real node first, which must still be there afterwards. Messages give long attribute names
    // even where the command used short ones, as leaf.ty becomes leaf.translateY.
    const Case cases[] = {
        {"createNode noSuchType", "createNode: unknown node type \"noSuchType\""},
        {"createNode dependNode", "createNode: node type \"dependNode\" is abstract"},
        {"createNode graphAdder -p root", "createNode: node type \"graphAdder\" is not a DAG type"},
        {"createNode transform -p ghost", "createNode: No object matches name: ghost"},
        {"delete a ghost", "delete: No object matches name: ghost"},
        {"rename ghost other", "rename: No object matches name: ghost"},
        {"setAttr a.nothing 1", "setAttr: node \"a\" has no attribute \"nothing\""},
        {"setAttr ghost.tx 1", "setAttr: No object matches name: ghost"},
        {"setAttr a.inA \"high\"", "setAttr: \"high\" is not a number for \"a.inA\""},
        {"setAttr a.inA 1e39", "setAttr: \"a.inA\" holds a float; 1e+39 is out of its range"},
        {"setAttr root.rotateOrder 3e9", "setAttr: \"root.rotateOrder\" holds an int; 3e+09 is out of its range"},
        {"setAttr a.inA 1 2", "setAttr: \"a.inA\" takes 1 value, not 2"},
        {"setAttr a.inA", "setAttr: \"a.inA\" takes 1 value, not 0"},
        {"setAttr arr.pts[0:1] 1 2 3", "setAttr: 2 plugs take 6 values, not 3"},
        {"setAttr a.sum 3", "setAttr: \"a.sum\" is not writable"},
        {"setAttr b.inA 3", "setAttr: \"b.inA\" is connected from \"a.sum\" and cannot be set"},
        {"setAttr -type double3 a.inA 1 2 3", "setAttr: \"a.inA\" is not of type \"double3\""},
        {"setAttr -type \"vector9\" root.t 1 2 3", "setAttr: unknown value type \"vector9\""},
        {"setAttr arr.label 3", "setAttr: \"arr.label\" takes a string"},
        {"setAttr arr.pts 1 2 3", "setAttr: \"arr.pts\" is an array"},
        {"setAttr arr.pts[2:1] 1 2 3", "is not a valid attribute name: the range runs backwards"},
        {"setAttr arr.inA[0] 1", "setAttr: node \"arr\" has no attribute \"inA\""},
        {"setAttr a.inA[0] 1", "setAttr: \"a.inA\" is not an array attribute"},
        {"setAttr arr.px 1", "needs the element of \"pts\""},
        {"getAttr a.nothing", "getAttr: node \"a\" has no attribute \"nothing\""},
        {"getAttr a", "getAttr: \"a\" is not a plug name"},
        {"dgdirty a ghost", "dgdirty: No object matches name: ghost"},
        {"listConnections ghost", "listConnections: No object matches name: ghost"},
        {"disconnectAttr a.sum leaf.ty", "\"a.sum\" is not connected to \"leaf.translateY\""},
    };
    // One snapshot serves all cases without a rebuild, since none may change the scene. A case
    // that does will therefore make the later ones fail too; look at the first failure.
    auto before = sceneLines();
    for (const Case& c : cases) {
        auto r = runMel(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(contains(r.err, std::string("// Error: line 1: ") )) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << c.text << "\n" << r.err;
        EXPECT_EQ(sceneLines(), before) << c.text;
    }
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u) << "failed commands leave no undo entries";
}

// A locked plug (or one below a locked plug) refuses every edit of its value, in
// the host's error form, and the command changes nothing, its own lock included.
TEST_F(GraphCommands, LockedPlugsRefuseEdits)
{
    // Locks at three depths: a whole compound, a single child of a compound, and one array
    // element. The cases reach each of them from the plug itself, from above or from below.
    melValue("setAttr -l on mid.t; setAttr -l on root.ry; setAttr -l on arr.pts[1]");
    // The locking commands are undoable themselves, so their entries have to go before the queue
    // is expected to stay empty.
    dvhost::undo::UndoQueue::instance().flush();
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"setAttr mid.tx 1", "setAttr: \"mid.translateX\" is locked and cannot be set"},
        {"setAttr mid.t 1 2 3", "setAttr: \"mid.translate\" is locked and cannot be set"},
        // A compound is refused for a locked child: the lock is named.
        {"setAttr root.r 1 2 3", "setAttr: \"root.rotateY\" is locked and cannot be set"},
        {"setAttr arr.pts[1].py 7", "setAttr: \"arr.pts[1].ptsY\" is locked and cannot be set"},
        {"setAttr arr.pts[0:1] 1 2 3 4 5 6", "setAttr: \"arr.pts[1]\" is locked and cannot be set"},
        // Locking in the same command does not let the value through, and is not kept.
        {"setAttr -l on mid.ty 5", "setAttr: \"mid.translateY\" is locked and cannot be set"},
        {"setAttr -l on b.inA 5", "setAttr: \"b.inA\" is connected from \"a.sum\" and cannot be set"},
        {"setAttr -l maybe mid.t", "setAttr: Flag \"-l\" expects a bool, got \"maybe\""},
        // A connection would replace the locked value: refused as well, -f or not,
        // and one that would go through a conversion node leaves no such node.
        {"connectAttr a.sum mid.tx", "connectAttr: \"mid.translateX\" is locked and cannot be connected"},
        {"connectAttr -f b.sum mid.tz", "connectAttr: \"mid.translateZ\" is locked and cannot be connected"},
        {"connectAttr mid.r root.r", "connectAttr: \"root.rotateY\" is locked and cannot be connected"},
        {"connectAttr root.rx mid.ty", "connectAttr: \"mid.translateY\" is locked and cannot be connected"},
        {"connectAttr a.sum arr.pts[1].px", "connectAttr: \"arr.pts[1].ptsX\" is locked and cannot be connected"},
    };
    // Taken after locking, so the locks are part of what each refused command has to leave alone.
    auto before = sceneLines();
    for (const Case& c : cases) {
        auto r = runMel(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(contains(r.err, "// Error: line 1: ")) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << c.text << "\n" << r.err;
        EXPECT_EQ(sceneLines(), before) << c.text;
    }
    // The refused "setAttr -l on b.inA 5" must not leave its lock behind.
    EXPECT_EQ(melValue("getAttr -l b.inA").asInt(), 0);
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u) << "failed commands leave no undo entries";

    // Unlocking in the same command lets the value in; undo puts both back.
    auto r = runMel("setAttr -l off root.ry 45");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_DOUBLE_EQ(melValue("getAttr root.ry").asFloat(), 45.0);
    EXPECT_EQ(melValue("getAttr -l root.ry").asInt(), 0);
    // A single undo has to restore the old value and the lock together, as both came from one
    // command.
    melValue("undo");
    EXPECT_EQ(sceneLines(), before);
    EXPECT_EQ(melValue("getAttr -l root.ry").asInt(), 1);
}

// getAttr -l answers for the plug itself or one above it, never for one below.
TEST_F(GraphCommands, GetAttrLockTellsWhatIsLocked)
{
    melValue("setAttr -l on mid.t; setAttr -l on root.ry; setAttr -l on arr.pts[1]");
    struct Case {
        const char* plug;
        int locked;
    };
    // The answer looks upward only. mid.tz is locked through mid.t and pts[1].px through pts[1],
    // while root.r and arr.pts answer 0 although something below each is locked.
    const Case cases[] = {{"mid.t", 1},   {"mid.tz", 1}, {"mid.r", 0},          {"root.ry", 1},        {"root.r", 0},
                          {"root.rx", 0}, {"arr.pts", 0}, {"arr.pts[1].px", 1}, {"arr.pts[0].px", 0}, {"leaf.ty", 0}};
    for (const Case& c : cases) EXPECT_EQ(melValue(std::string("getAttr -lock ") + c.plug).asInt(), c.locked) << c.plug;
    // mid.tz had no lock of its own, so freeing its parent frees it as well.
    melValue("setAttr -lock off mid.t");
    EXPECT_EQ(melValue("getAttr -l mid.tz").asInt(), 0);
}

// The name must be that of a node in the scene, because the result of find is used without a
// check. The attribute may be given by its short name.
MPlug plugOf(const char* node, const char* attribute)
{
    return MFnDependencyNode(dvhost::scene::Scene::instance().find(node)->object()).findPlug(attribute);
}

// The API refuses the same edits: MPlug::setValue on a locked plug or on a
// connected destination fails and keeps the value.
TEST_F(GraphCommands, PlugsLockThroughTheApi)
{
    // Both plugs are taken before any lock is set and are used throughout, so the later answers
    // must come from the node's present state and not from the time the plug was made.
    MPlug tx = plugOf("mid", "tx");
    MPlug fed = plugOf("b", "inA");
    MStatus status;
    // The status tells the two kinds of false apart: here false with success means not locked,
    // while the null plug further down gives false with a failure.
    EXPECT_FALSE(tx.isLocked(&status));
    EXPECT_TRUE(status);
    ASSERT_TRUE(plugOf("mid", "t").setLocked(true));
    EXPECT_TRUE(tx.isLocked());
    EXPECT_EQ(melValue("getAttr -l mid.t").asInt(), 1);
    EXPECT_EQ(tx.setValue(9.0), MStatus::kFailure);
    EXPECT_EQ(fed.setValue(9.0f), MStatus::kFailure);
    // Both keep what the scene gave them: 3 was set on mid.tx, and 1.5 reaches b.inA from a.sum.
    EXPECT_DOUBLE_EQ(tx.asDouble(), 3.0);
    EXPECT_FLOAT_EQ(fed.asFloat(), 1.5f);
    ASSERT_TRUE(plugOf("mid", "t").setLocked(false));
    // The same plug object accepts the value that it refused while its parent was locked.
    EXPECT_TRUE(tx.setValue(9.0));
    EXPECT_DOUBLE_EQ(tx.asDouble(), 9.0);
    EXPECT_FALSE(MPlug().isLocked(&status));
    EXPECT_FALSE(status);
    EXPECT_EQ(MPlug().setLocked(true), MStatus::kFailure);
}

TEST_F(GraphCommands, AnglesShowInDegreesAndHoldRadians)
{
    melValue("setAttr arr.turn 90");
    // MEL speaks degrees in both directions, so 90 comes back as 90 although the node holds
    // something else.
    EXPECT_NEAR(melValue("getAttr arr.turn").asFloat(), 90.0, 1e-9);
    MFnDependencyNode fn(nodeNamed("arr"));
    double held = 0;
    fn.findPlug("tu").getValue(held);
    // The API reads the held value in radians: 90 degrees is pi / 2, about 1.5708.
    EXPECT_NEAR(held, 1.5707963267948966, 1e-15);
    // The scene file uses degrees like the commands, under the attribute's short name.
    EXPECT_TRUE(contains(dvhost::scene::files::sceneText("s.ma"), "setAttr \".tu\" 90;"));

    // A plain number connected to an angle counts as degrees, and back.
    melValue("connectAttr a.sum arr.turn; setAttr a.inA 45; setAttr a.inB 0");
    // The tolerance is wider than above because the value now passes through the adder's float
    // input.
    EXPECT_NEAR(melValue("getAttr arr.turn").asFloat(), 45.0, 1e-5);
    fn.findPlug("tu").getValue(held);
    // 45 degrees is pi / 4, about 0.7854, so the connection converted the number on its way in.
    EXPECT_NEAR(held, 0.7853981633974483, 1e-7);
    // The way back: the held 0.7854 radians must arrive at the plain number input as 45.
    melValue("connectAttr arr.turn b.inB");
    EXPECT_NEAR(melValue("getAttr b.inB").asFloat(), 45.0, 1e-4);
}

} // namespace

namespace {

using graphtest::GraphTest;
using dvtest::melValue;
using dvtest::runMel;

// Without the scene of GraphCommands, as these tests make their own curve.
class GraphComponents : public GraphTest {};

TEST_F(GraphComponents, ATransformsNameReachesItsShapesPointAttributes)
{
    // The curve command makes a transform with a shape below it, and the name bend belongs to the
    // transform. The points are on the shape, so each bend.cv below has to be passed down to it.
    melValue("curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -n bend");
    melValue("setAttr bend.cv[1] 5 6 7");
    // A range reads as one flat list, three numbers for each point: only the middle triple differs
    // from the points the curve was made with.
    EXPECT_EQ(melValue("getAttr bend.cv[0:2]").asFloatArray(), (std::vector<double>{0, 0, 0, 5, 6, 7, 2, 0, 0}));
    // Undo has to reach the shape's point too, although the edit was addressed to the transform.
    melValue("undo");
    EXPECT_EQ(melValue("getAttr bend.cv[1]").asFloatArray(), (std::vector<double>{1, 0, 0}));
    // When neither the transform nor its shape has the attribute, the error names the node as it
    // was typed.
    auto r = runMel("getAttr bend.nothing");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(graphtest::contains(r.err, "node \"bend\" has no attribute \"nothing\"")) << r.err;
}

} // namespace
