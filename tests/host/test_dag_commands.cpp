// The DAG's MEL rows: xform, move, rotate, scale, parent and the creators, with
// undo and redo, and their errors (which change nothing).
#include <cctype>
#include <algorithm>
#include <numbers>

#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnTransform.h>
#include <maya/MItCurveCV.h>
#include <maya/MItDag.h>
#include <maya/MItGeometry.h>
#include <maya/MItMeshVertex.h>

#include "dag_test_support.h"

namespace {

using namespace dagtest;
using Floats = std::vector<double>;
using Names = std::vector<std::string>;

void expectFloats(const dvhost::mel::Value& value, const Floats& expected, double tolerance = 1e-9)
{
    const Floats actual = value.asFloatArray();
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

Floats worldPoints(const std::string& shape)
{
    Floats out;
    for (MItGeometry it(pathOf(shape)); !it.isDone(); it.next()) {
        const MPoint p = it.position(MSpace::kWorld);
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

// A transform g with `count` children c0, c1, ...; their names in order.
Names makeChildren(int count)
{
    std::string make = "createNode transform -n g;";
    Names names;
    for (int i = 0; i < count; ++i) {
        names.push_back("c" + std::to_string(i));
        make += "createNode transform -n " + names.back() + " -p g;";
    }
    melOk(make);
    return names;
}

class DagCommandsTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        // grp is moved by (10, 0, 0) and scaled by 2: world = 2 * local + (10, 0, 0).
        melOk("createNode transform -n grp; xform -t 10 0 0 -s 2 2 2 grp;"
              "createNode transform -n obj -p grp;"
              "curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -n crv; select -cl;");
    }
};

TEST_F(DagCommandsTest, XformQueriesInObjectAndWorldSpace)
{
    melOk("xform -t 1 2 3 -ro 0 0 90 obj");
    expectFloats(melOk("xform -q -t obj"), {1, 2, 3});
    expectFloats(melOk("xform -q -ws -t obj"), {12, 4, 6});
    expectFloats(melOk("xform -q -ro obj"), {0, 0, 90});
    expectFloats(melOk("xform -q -ws -s obj"), {2, 2, 2});
    expectFloats(melOk("xform -q -s obj"), {1, 1, 1});
    expectFloats(melOk("xform -q -t obj grp"), {1, 2, 3, 10, 0, 0});
    expectFloats(melOk("select obj; xform -q -t"), {1, 2, 3}); // the selection when no object is named
}

TEST_F(DagCommandsTest, XformSetsRelativeAndWorldValues)
{
    melOk("xform -ws -t 0 0 0 obj");
    expectFloats(melOk("xform -q -t obj"), {-5, 0, 0});
    melOk("xform -r -t 1 1 1 obj");
    expectFloats(melOk("xform -q -t obj"), {-4, 1, 1});
    melOk("xform -r -ws -t 2 0 0 obj");
    expectFloats(melOk("xform -q -ws -t obj"), {4, 2, 2});
    melOk("xform -ro 10 20 30 obj; xform -r -ro 5 0 0 obj");
    expectFloats(melOk("xform -q -ro obj"), {15, 20, 30});
    melOk("xform -s 2 3 4 obj; xform -r -s 0.5 2 1 obj");
    expectFloats(melOk("xform -q -s obj"), {1, 6, 4});
    melOk("xform -ws -ro 0 60 0 obj");
    expectFloats(melOk("xform -q -ws -ro obj"), {0, 60, 0});
}

// crv's points sit under grp (world = 2 * local + (10, 0, 0)).
TEST_F(DagCommandsTest, XformQueriesAndSetsPointsInObjectAndWorldSpace)
{
    expectFloats(melOk("xform -q -t crv.cv[1:2]"), {1, 0, 0, 2, 0, 0});
    melOk("parent -r crv grp");
    expectFloats(melOk("xform -q -os -t crv.cv[1]"), {1, 0, 0});
    expectFloats(melOk("xform -q -ws -t crv.cv[1]"), {12, 0, 0});

    melOk("xform -ws -t 14 2 0 crv.cv[1]");
    expectFloats(melOk("xform -q -t crv.cv[1]"), {2, 1, 0});
    melOk("select crv.cv[0]; xform -r -t 0 0 3");
    expectFloats(melOk("xform -q -t crv.cv[0]"), {0, 0, 3});
    melOk("undo");
    expectFloats(melOk("xform -q -t crv.cv[0]"), {0, 0, 0});

    MelRun r = mel("xform -q -ro crv.cv[0]");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("points take only -t"), std::string::npos) << r.err;
}

TEST_F(DagCommandsTest, XformPivotsKeepTheObjectInPlace)
{
    melOk("xform -ro 0 0 90 obj");
    const Floats before = melOk("xform -q -ws -t obj").asFloatArray();
    melOk("xform -rp 1 0 0 obj");
    expectFloats(melOk("xform -q -rp obj"), {1, 0, 0});
    expectFloats(melOk("xform -q -ws -t obj"), before);
    expectFloats(melOk("xform -q -piv obj"), {1, 0, 0, 0, 0, 0});
}

TEST_F(DagCommandsTest, RotateAttributesShowDegreesAndHoldRadians)
{
    melOk("rotate 0 45 0 obj");
    EXPECT_NEAR(melOk("getAttr obj.rotateY").asFloat(), 45, 1e-9);
    melOk("setAttr obj.rotateX 90");
    MEulerRotation r;
    ASSERT_TRUE(MFnTransform(pathOf("obj")).getRotation(r));
    EXPECT_NEAR(r.x, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(r.y, std::numbers::pi / 4, 1e-12);
}

TEST_F(DagCommandsTest, MoveRotateScaleTransforms)
{
    struct Case {
        const char* mel;
        const char* query;
        Floats expected;
    };
    const Case cases[] = {
        {"move 12 0 0 obj", "xform -q -t obj", {1, 0, 0}},             // absolute world by default
        {"move -os 3 0 0 obj", "xform -q -t obj", {3, 0, 0}},          // absolute: the attribute
        {"move -r 2 0 0 obj", "xform -q -t obj", {1, 0, 0}},           // relative world: half in local
        {"move -r -os 0 1 0 obj", "xform -q -t obj", {0, 1, 0}},
        {"rotate 0 45 0 obj", "xform -q -ro obj", {0, 45, 0}},
        {"rotate -r -ws 90 0 0 obj", "xform -q -ws -ro obj", {90, 0, 0}},
        {"scale 2 1 3 obj", "xform -q -s obj", {2, 1, 3}},
        {"scale -r 2 2 2 obj", "xform -q -s obj", {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mel);
        melOk("xform -t 0 0 0 -ro 0 0 0 -s 1 1 1 obj");
        melOk(c.mel);
        expectFloats(melOk(c.query), c.expected);
    }
}

TEST_F(DagCommandsTest, MoveRotateScaleComponents)
{
    melOk("parent -r crv grp"); // crv's CVs at world (10, 0, 0), (12, 0, 0), (14, 0, 0)
    struct Case {
        const char* mel;
        Floats world;
    };
    const Case cases[] = {
        {"move -r 1 2 3 crv.cv[1]", {10, 0, 0, 13, 2, 3, 14, 0, 0}},
        {"move -r -os 1 0 0 crv.cv[0]", {12, 0, 0, 12, 0, 0, 14, 0, 0}},
        {"move 0 5 0 crv.cv[0] crv.cv[2]", {0, 5, 0, 12, 0, 0, 0, 5, 0}},
        {"move -r 0 1 0 crv", {10, 1, 0, 12, 1, 0, 14, 1, 0}},               // the transform
        {"move -r 0 1 0 crvShape", {10, 1, 0, 12, 1, 0, 14, 1, 0}},          // the whole shape: every point
        {"rotate 0 0 90 crv.cv[*]", {12, -2, 0, 12, 0, 0, 12, 2, 0}},          // about the centre of the box
        {"scale 0.5 1 1 crv.cv[0:2]", {11, 0, 0, 12, 0, 0, 13, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mel);
        melOk("xform -t 0 0 0 crv; move -os 0 0 0 crv.cv[0]; move -os 1 0 0 crv.cv[1]; move -os 2 0 0 crv.cv[2]");
        melOk(c.mel);
        const Floats actual = worldPoints("crvShape");
        ASSERT_EQ(actual.size(), c.world.size());
        for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], c.world[i], 1e-9) << i;
    }
}

TEST_F(DagCommandsTest, EditsUndoAndRedo)
{
    melOk("select obj");
    melOk("move -r 2 0 0; rotate 0 30 0; scale 2 2 2; xform -t 5 5 5; move -r 1 0 0 crv.cv[1]");
    const Floats movedT = melOk("xform -q -t obj").asFloatArray();
    const Floats movedPoints = worldPoints("crvShape");
    for (int i = 0; i < 5; ++i) melOk("undo");
    expectFloats(melOk("xform -q -t obj"), {0, 0, 0});
    expectFloats(melOk("xform -q -ro obj"), {0, 0, 0});
    expectFloats(melOk("xform -q -s obj"), {1, 1, 1});
    expectFloats(dvhost::mel::Value(worldPoints("crvShape")), {0, 0, 0, 1, 0, 0, 2, 0, 0});
    for (int i = 0; i < 5; ++i) melOk("redo");
    expectFloats(melOk("xform -q -t obj"), movedT);
    expectFloats(melOk("xform -q -ro obj"), {0, 30, 0});
    expectFloats(dvhost::mel::Value(worldPoints("crvShape")), movedPoints);
}

TEST_F(DagCommandsTest, ParentKeepsTheWorldPlaceUnlessRelative)
{
    melOk("createNode transform -n loose; xform -t 4 4 4 -ro 0 30 0 loose");
    const Floats world = melOk("xform -q -ws -t loose").asFloatArray();
    EXPECT_EQ(melOk("parent loose grp").asStringArray(), Names{"loose"});
    expectFloats(melOk("xform -q -ws -t loose"), world);
    expectFloats(melOk("xform -q -t loose"), {-3, 2, 2});
    expectFloats(melOk("xform -q -ws -ro loose"), {0, 30, 0});
    expectFloats(melOk("xform -q -s loose"), {0.5, 0.5, 0.5});
    EXPECT_EQ(pathOf("loose").fullPathName(), "|grp|loose");

    melOk("parent -w loose");
    EXPECT_EQ(pathOf("loose").fullPathName(), "|loose");
    expectFloats(melOk("xform -q -t loose"), world);

    melOk("parent -r loose grp");
    expectFloats(melOk("xform -q -t loose"), world); // relative: the values stay
    expectFloats(melOk("xform -q -ws -t loose"), {18, 8, 8});

    melOk("undo");
    EXPECT_EQ(pathOf("loose").fullPathName(), "|loose");
    melOk("undo");
    EXPECT_EQ(pathOf("loose").fullPathName(), "|grp|loose");
    expectFloats(melOk("xform -q -t loose"), {-3, 2, 2});
    melOk("redo; redo");
    EXPECT_EQ(pathOf("loose").fullPathName(), "|grp|loose");
    expectFloats(melOk("xform -q -t loose"), world);
}

TEST_F(DagCommandsTest, ParentKeepsTheChildOrder)
{
    melOk("createNode transform -n a; createNode transform -n b; createNode transform -n holder;"
          "parent a b holder;");
    MDagPath holder = pathOf("holder");
    ASSERT_EQ(holder.childCount(), 2u);
    EXPECT_EQ(holder.child(0), pathOf("a").node());
    EXPECT_EQ(holder.child(1), pathOf("b").node());
    melOk("undo");
    EXPECT_EQ(pathOf("a").fullPathName(), "|a");
    EXPECT_EQ(pathOf("b").fullPathName(), "|b");
}

// Deleting some of a parent's children leaves the others in their order, the
// scene's list without them, and undo puts the deleted ones back where they were.
// Sixty children and ten nodes after them, so that deleting most of the children
// makes the scene's list close its gaps, moving the ten.
TEST_F(DagCommandsTest, DeletingChildrenKeepsTheOrderOfTheRestAndUndoPutsThemBack)
{
    constexpr int kChildren = 60;
    struct Case {
        std::string deleted; // MEL names
        std::vector<int> gone;
    };
    Case middle;
    for (int i = 1; i < kChildren - 1; ++i) {
        middle.gone.push_back(i);
        middle.deleted += " c" + std::to_string(i);
    }
    const Case cases[] = {
        {"c0", {0}},
        {"c59", {59}},
        {"c3 c17 c4", {3, 4, 17}},
        {"c5 c5 g|c6", {5, 6}}, // given twice, and by path
        middle,
    };
    std::string make = "createNode transform -n g;";
    for (int i = 0; i < kChildren; ++i) make += "createNode transform -n c" + std::to_string(i) + " -p g;";
    for (int i = 0; i < 10; ++i) make += "createNode transform -n t" + std::to_string(i) + ";";
    melOk(make);
    auto children = [] {
        Names names;
        MDagPath g = pathOf("g");
        for (unsigned i = 0; i < g.childCount(); ++i) {
            MDagPath child = g;
            child.push(g.child(i));
            names.push_back(child.partialPathName().asChar());
        }
        return names;
    };
    auto kept = [](const std::vector<int>& gone) {
        Names names;
        for (int i = 0; i < kChildren; ++i)
            if (std::find(gone.begin(), gone.end(), i) == gone.end()) names.push_back("c" + std::to_string(i));
        return names;
    };
    auto sorted = [](Names names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    // The scene's nodes named `letter` and a number, sorted (undo puts nodes back at the list's end).
    auto inScene = [&](char letter) {
        Names names = melOk("ls -type transform").asStringArray();
        std::erase_if(names, [&](const std::string& n) { return n.size() < 2 || n[0] != letter || !std::isdigit(n[1]); });
        return sorted(names);
    };
    const Names all = kept({});
    Names others;
    for (int i = 0; i < 10; ++i) others.push_back("t" + std::to_string(i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        melOk("delete " + c.deleted);
        EXPECT_EQ(children(), kept(c.gone));
        EXPECT_EQ(inScene('c'), sorted(kept(c.gone)));
        // What stays can still move and go one by one: every node knows its place.
        Names moved = kept(c.gone);
        const std::string mover = moved[moved.size() / 2];
        melOk("parent -w " + mover);
        moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(moved.size() / 2));
        EXPECT_EQ(children(), moved);
        melOk("undo");
        Names fewer = kept(c.gone);
        melOk("delete " + fewer.back() + " t0");
        fewer.pop_back();
        EXPECT_EQ(children(), fewer);
        EXPECT_EQ(inScene('c'), sorted(fewer));
        EXPECT_EQ(inScene('t'), sorted(Names(others.begin() + 1, others.end())));
        melOk("undo; undo");
        EXPECT_EQ(children(), all);
        EXPECT_EQ(inScene('t'), sorted(others));
        melOk("redo");
        EXPECT_EQ(children(), kept(c.gone));
        melOk("undo");
        EXPECT_EQ(children(), all);
        EXPECT_EQ(pathOf("c15").fullPathName(), "|g|c15");
    }
    melOk("delete g");
    EXPECT_EQ(inScene('c'), Names{});
    melOk("undo");
    EXPECT_EQ(children(), all);
}

// One node at a time leaving a long list of siblings (deleted, deleted and put
// back by undo, parented to the world), at places spread over the list, for more
// edits than the siblings' places may drift before they are renumbered: after
// each, the children are in the order of a model edited by hand and every child
// reports its own place.
TEST_F(DagCommandsTest, SiblingsKeepTheirPlacesThroughLongRunsOfSingleEdits)
{
    // First, each kind of edit alone on siblings whose places were all right.
    const char* firstEdits[] = {"delete k3", "parent -w k3", "delete k3; undo", "parent -w k3; undo", "delete k3 k5"};
    for (const char* edit : firstEdits) {
        SCOPED_TRACE(edit);
        melOk("file -f -new; createNode transform -n h;"
              "for ($i = 0; $i < 8; $i++) createNode transform -p h -n (\"k\" + $i);");
        const auto& children = dvhost::scene::Scene::instance().find("h")->children();
        melOk(edit);
        for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->childIndex(), i) << children[i]->name();
    }
    melOk("file -f -new");

    constexpr int kChildren = 200;
    Names model = makeChildren(kChildren);
    const dvhost::scene::Node* g = dvhost::scene::Scene::instance().find("g");
    auto expectModel = [&] {
        const auto& children = g->children();
        ASSERT_EQ(children.size(), model.size());
        for (size_t i = 0; i < model.size(); ++i) {
            EXPECT_EQ(children[i]->name(), model[i]) << i;
            EXPECT_EQ(children[i]->childIndex(), i) << model[i];
        }
    };
    for (int step = 0; step < 150; ++step) {
        const size_t at = static_cast<size_t>(step * 37 + 11) % model.size();
        const std::string name = model[at];
        SCOPED_TRACE(std::to_string(step) + ": " + name);
        switch (step % 3) {
        case 0: // deleted, every place asked, and put back where it was
            melOk("delete " + name);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            expectModel();
            melOk("undo");
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), name);
            break;
        case 1:
            melOk("delete " + name);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default:
            melOk("parent -w " + name);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
        expectModel();
        if (HasFailure()) return;
    }
}

// Every reader of a parent's children (the node's list forward, backward and by
// index, each child's place, MFnDagNode, MDagPath, listRelatives, MItDag) sees
// the order of a hand-kept model through deletions, reparenting, grouping, undo
// and redo among many siblings: at the head, the middle and the end, with the
// gaps those edits leave, and after more than half the children have left (the
// list closes up) with undos putting them back after that.
TEST_F(DagCommandsTest, EveryReaderSeesTheChildrenInOrderThroughEditsAndUndo)
{
    constexpr int kChildren = 40;
    Names model = makeChildren(kChildren);
    const auto nameOf = [](const MObject& node) { return std::string(MFnDependencyNode(node).name().asChar()); };
    size_t resume = 0;
    const auto expectReaders = [&] {
        const dvhost::scene::Node* g = dvhost::scene::Scene::instance().find("g");
        const auto& children = g->children();
        ASSERT_EQ(children.size(), model.size());
        Names forward, backward, byIndex, backwardByIndex, misplaced, fnChildren, pathChildren, walked;
        for (const dvhost::scene::Node* child : children) forward.push_back(child->name());
        for (auto it = children.rbegin(); it != children.rend(); ++it) backward.push_back((*it)->name());
        // By index from where the last check left off (the list remembers the last
        // child read by index, which the edit since must not leave stale), then
        // from the head.
        resume = std::min(resume, children.size());
        for (size_t i = resume; i < children.size(); ++i) byIndex.push_back(children[i]->name());
        for (size_t i = 0; i < resume; ++i) byIndex.push_back(children[i]->name());
        std::rotate(byIndex.begin(), byIndex.end() - static_cast<std::ptrdiff_t>(resume), byIndex.end());
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i]->childIndex() != i) misplaced.push_back(children[i]->name());
        for (size_t i = children.size(); i-- > 0;) backwardByIndex.push_back(children[i]->name());
        EXPECT_EQ(forward, model);
        EXPECT_EQ(backward, Names(model.rbegin(), model.rend()));
        EXPECT_EQ(byIndex, model);
        EXPECT_EQ(backwardByIndex, backward);
        EXPECT_EQ(misplaced, Names{});
        MFnDagNode fn(pathOf("g"));
        EXPECT_EQ(fn.childCount(), model.size());
        for (unsigned i = 0; i < fn.childCount(); ++i) fnChildren.push_back(nameOf(fn.child(i)));
        EXPECT_EQ(fnChildren, model);
        MStatus past;
        EXPECT_TRUE(fn.child(static_cast<unsigned>(model.size()), &past).isNull());
        EXPECT_EQ(past, MStatus::kInvalidParameter);
        const MDagPath path = pathOf("g");
        for (unsigned i = 0; i < path.childCount(); ++i) pathChildren.push_back(nameOf(path.child(i)));
        EXPECT_EQ(pathChildren, model);
        EXPECT_EQ(melOk("listRelatives -c g").asStringArray(), model);
        MItDag walk;
        walk.reset(path);
        const unsigned top = walk.depth();
        for (; !walk.isDone(); walk.next())
            if (walk.depth() == top + 1) walked.push_back(nameOf(walk.currentItem()));
        EXPECT_EQ(walked, model);
        resume = model.size() / 2;
        if (resume < model.size()) {
            EXPECT_EQ(children[resume]->name(), model[resume]);
        }
        if (dvhost::scene::Scene::instance().find("pair")) {
            EXPECT_EQ(melOk("listRelatives -c pair").asStringArray(), (Names{"c20", "c21"}));
        }
    };
    // The models before each command the queue can undo, and those undone.
    std::vector<Names> before, undone;
    const auto run = [&](const std::string& command, const Names& gone, const Names& added) {
        SCOPED_TRACE(command);
        melOk(command);
        if (command == "undo") {
            undone.push_back(model);
            model = before.back();
            before.pop_back();
        } else if (command == "redo") {
            before.push_back(model);
            model = undone.back();
            undone.pop_back();
        } else {
            before.push_back(model);
            undone.clear();
            for (const std::string& name : gone) std::erase(model, name);
            model.insert(model.end(), added.begin(), added.end());
        }
        expectReaders();
    };
    struct Step {
        std::string command;
        Names gone;
        Names added;
    };
    const Step steps[] = {
        {"delete c5", {"c5"}, {}},
        {"delete c0", {"c0"}, {}}, // the head
        {"delete c39", {"c39"}, {}}, // the end
        {"undo", {}, {}},
        {"undo", {}, {}},
        {"redo", {}, {}},
        {"parent -w c10", {"c10"}, {}},
        {"parent -r c10 g", {}, {"c10"}}, // back, at the end
        {"undo", {}, {}},
        {"undo", {}, {}}, // at its old place
        {"parent -w c7 c8", {"c7", "c8"}, {}},
        {"undo", {}, {}}, // both at their old places, in their old order
        {"delete c3 c17 c4 c2", {"c3", "c17", "c4", "c2"}, {}},
        {"undo", {}, {}},
        {"redo", {}, {}},
        {"group -n pair c20 c21", {"c20", "c21"}, {"pair"}},
        {"undo", {}, {}},
        {"redo", {}, {}},
        {"undo", {}, {}},
        // Nine in one command, fewer than half the slots holes after it.
        {"delete c22 c24 c26 c28 c30 c32 c34 c36 c38", {"c22", "c24", "c26", "c28", "c30", "c32", "c34", "c36", "c38"}, {}},
        {"undo", {}, {}},
        {"redo", {}, {}},
        {"undo", {}, {}},
    };
    for (const Step& step : steps) {
        run(step.command, step.gone, step.added);
        if (HasFailure()) return;
    }
    // One at a time, spread over the list, until fewer than half the children the
    // list ever held are left; then some are put back and taken out again.
    for (size_t k = 0; model.size() > kChildren / 2 - 2; ++k) {
        const std::string name = model[(k * 13 + 5) % model.size()];
        run("delete " + name, {name}, {});
        if (HasFailure()) return;
    }
    for (const char* command : {"undo", "undo", "undo", "redo", "undo", "undo", "redo"}) run(command, {}, {});
    run("parent -w " + model[2], {model[2]}, {});
    run("undo", {}, {});
    const Names allButTwo(model.begin() + 1, model.end() - 1);
    std::string deleteAll = "delete";
    for (const std::string& name : allButTwo) deleteAll += " " + name;
    run(deleteAll, allButTwo, {});
    run("undo", {}, {});
    // Two in three in one command: the list closes up at once, so the undo finds
    // no holes and moves siblings to make room, then does the rest in one pass.
    Names spread;
    std::string deleteSpread = "delete";
    for (size_t i = 0; i < model.size(); ++i)
        if (i % 3 != 0) {
            spread.push_back(model[i]);
            deleteSpread += " " + model[i];
        }
    run(deleteSpread, spread, {});
    run("undo", {}, {});
    run("redo", {}, {});
}

// The nodes a deletion starts from: those of the named with no named node above
// them, in the order named, each once; a node's ancestors are walked once for
// all the named below them.
TEST_F(DagCommandsTest, DeletionRootsAreTheNamedWithNoNamedNodeAbove)
{
    melOk("createNode transform -n a; createNode transform -n b -p a; createNode transform -n c -p b;"
          "createNode transform -n d -p c; createNode transform -n e -p a;"
          "createNode transform -n f; createNode transform -n g -p f;");
    struct Case {
        Names named;
        Names roots;
    };
    const Case cases[] = {
        {{"d", "b"}, {"b"}},
        {{"c", "d"}, {"c"}},      // the named one above is met first
        {{"d", "c"}, {"c"}},
        {{"c", "e"}, {"c", "e"}}, // e's ancestors were walked for c, and hold none named
        {{"g", "d", "f", "c"}, {"f", "c"}},
        {{"d", "d", "a"}, {"a"}},
        {{"d", "e", "d"}, {"d", "e"}},
        {{"e", "b", "g"}, {"e", "b", "g"}},
    };
    dvhost::scene::Scene& scene = dvhost::scene::Scene::instance();
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& n : c.named) trace += n + " ";
        SCOPED_TRACE(trace);
        std::vector<dvhost::scene::Node*> named;
        for (const std::string& n : c.named) named.push_back(scene.find(n));
        Names roots;
        for (const dvhost::scene::Node* root : dvhost::scene::Scene::topmost(named)) roots.push_back(root->name());
        EXPECT_EQ(roots, c.roots);
    }
}

// Deleting a hierarchy far deeper than the call stack could follow, and undoing
// it, puts every node back under its parent.
TEST_F(DagCommandsTest, ADeepHierarchyIsDeletedAndPutBack)
{
    constexpr int kDepth = 100000;
    dvhost::scene::Scene& scene = dvhost::scene::Scene::instance();
    dvhost::scene::Node* parent = scene.createNode("transform", "deep").get();
    for (int i = 1; i < kDepth; ++i) parent = scene.createNode("transform", "", parent).get();
    const std::string bottom = parent->name();
    melOk("delete deep");
    EXPECT_EQ(scene.find(bottom), nullptr);
    melOk("undo");
    const dvhost::scene::Node* node = scene.find(bottom);
    ASSERT_NE(node, nullptr);
    int depth = 0;
    for (; node && !node->isWorld(); node = node->parent()) ++depth;
    EXPECT_EQ(depth, kDepth);
}

TEST_F(DagCommandsTest, CreatorsNameBuildAndSelect)
{
    EXPECT_EQ(melOk("polyCube").asStringArray(), (Names{"pCube1", "polyCube1"}));
    EXPECT_EQ(melOk("polyCube -w 2 -h 4 -d 6").asStringArray(), (Names{"pCube2", "polyCube2"}));
    EXPECT_EQ(pathOf("pCubeShape2").apiType(), MFn::kMesh);
    EXPECT_EQ(melOk("ls -sl").asStringArray(), Names{"pCube2"});
    MItMeshVertex cube(pathOf("pCube2"));
    EXPECT_EQ(cube.count(), 8u);
    for (; !cube.isDone(); cube.next()) {
        const MPoint p = cube.position();
        EXPECT_DOUBLE_EQ(std::abs(p.x), 1);
        EXPECT_DOUBLE_EQ(std::abs(p.y), 2);
        EXPECT_DOUBLE_EQ(std::abs(p.z), 3);
    }
    EXPECT_EQ(MItMeshVertex(pathOf(melOk("polyCube -sx 2 -sy 3 -sz 4").asStringArray()[0])).count(), 3u * 4 * 5 - 1u * 2 * 3);
    EXPECT_EQ(melOk("polyPlane -n floor -sx 3 -sy 2").asStringArray(), Names{"floor"});
    EXPECT_EQ(MItMeshVertex(pathOf("floorShape")).count(), 12u);
    EXPECT_EQ(melOk("curve -p 0 0 0 -p 1 1 0 -p 2 0 0 -p 3 1 0").asString(), "curve1");
    EXPECT_EQ(MItCurveCV(pathOf("curveShape1")).count(), 4u);
    EXPECT_EQ(melOk("nurbsPlane -u 2 -v 3 -d 3").asStringArray(), Names{"nurbsPlane1"});
    EXPECT_EQ(MItGeometry(pathOf("nurbsPlaneShape1")).count(), 5u * 6);
    EXPECT_EQ(melOk("lattice -dv 2 3 4").asStringArray(), Names{"lattice1"});
    EXPECT_EQ(MItGeometry(pathOf("latticeShape1")).count(), 24u);
}

TEST_F(DagCommandsTest, CreatorsUndoAndRedoUnderTheSameNames)
{
    melOk("select obj; polyCube -n box; move -r 0 3 0 box");
    melOk("undo; undo");
    EXPECT_EQ(dvhost::scene::Scene::instance().find("box"), nullptr);
    EXPECT_EQ(melOk("ls -sl").asStringArray(), Names{"obj"});
    melOk("redo; redo");
    expectFloats(melOk("xform -q -t box"), {0, 3, 0});
    EXPECT_EQ(melOk("ls -sl").asStringArray(), Names{"box"});
}

TEST_F(DagCommandsTest, BadInputIsAnErrorAndChangesNothing)
{
    melOk("xform -t 1 2 3 obj; select obj");
    resetSelectionChanges();
    struct Case {
        const char* mel;
        const char* message;
    };
    const Case cases[] = {
        {"move 1 2 3 obj nothing", "No object matches name: nothing"},
        {"move 1 x 3 obj", "argument 2 must be a number"},
        {"move -r -a 1 2 3 obj", "only one of -r and -a"},
        {"move 1 2", "Expected at least 3 arguments"},
        {"move -r 1 0 0 obj crv.cv[7]", "out of range"},
        {"rotate 0 0 90 manip3Dnode", "No object matches name"},
        {"xform -t 1 2 obj", "expects a float"},
        {"xform -q -t -ro obj", "exactly one of"},
        {"xform -t 1 1 1 crvShape", "is not a transform"},
        {"xform -t 1 1 1 -s 2 2 2 obj crv.cv[0]", "points take only -t"},
        {"parent obj obj", "cannot go under obj"},
        {"parent grp obj", "cannot go under obj"},
        {"parent obj crvShape", "is not a transform"},
        {"parent crvShape grp", "give -s to move shapes"},
        {"parent obj", "name the objects"},
        {"curve -d 3 -p 0 0 0 -p 1 0 0", "needs at least 4 CVs, got 2"},
        {"curve -d 9 -p 0 0 0 -p 1 0 0", "-degree must be from 1 to 7"},
        {"polyCube -w 0", "-width must be greater than 0"},
        {"polyPlane -sx 0", "-subdivisionsX must be from 1"},
        {"lattice -dv 1 2 2", "-dv needs three divisions"},
        {"polyCube -n \"1bad\"", "is not a valid name"},
        {"polyPlane -sx 4096 -sy 4096", "more than the host builds"},
    };
    const Names nodesBefore = melOk("ls").asStringArray();
    const size_t undoBefore = dvhost::undo::UndoQueue::instance().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mel);
        MelRun r = mel(c.mel);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        expectFloats(melOk("xform -q -t obj"), {1, 2, 3});
        expectFloats(dvhost::mel::Value(worldPoints("crvShape")), {0, 0, 0, 1, 0, 0, 2, 0, 0});
        EXPECT_EQ(pathOf("obj").fullPathName(), "|grp|obj");
    }
    EXPECT_EQ(melOk("ls").asStringArray(), nodesBefore);
    EXPECT_EQ(melOk("ls -sl").asStringArray(), Names{"obj"});
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), undoBefore);
    EXPECT_EQ(selectionChanges(), 0);
}

TEST_F(DagCommandsTest, EditUnderAZeroScaleFailsAndIsTakenBack)
{
    melOk("createNode transform -n flat -p grp; xform -s 1 0 1 grp");
    MelRun r = mel("move -r 1 0 0 obj flat");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("move: cannot move obj"), std::string::npos) << r.err;
    expectFloats(melOk("xform -q -t obj"), {0, 0, 0});
}

} // namespace
