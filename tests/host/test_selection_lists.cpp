// Selection lists and their iterator, the active selection through MGlobal and
// MEL, and the "SelectionChanged" event: once per real change, never for a no-op.
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MEventMessage.h>
#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>

#include "dag_test_support.h"

namespace {

using namespace dagtest;

std::vector<std::string> strings(const MSelectionList& list)
{
    MStringArray out;
    list.getSelectionStrings(out);
    std::vector<std::string> v;
    for (unsigned i = 0; i < out.length(); ++i) v.push_back(out[i].str());
    return v;
}

std::vector<std::string> active()
{
    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    return strings(list);
}

MSelectionList listOf(std::initializer_list<const char*> names)
{
    MSelectionList list;
    for (const char* name : names) EXPECT_TRUE(list.add(MString(name))) << name;
    return list;
}

using Names = std::vector<std::string>;

// What `select <step>` of whole objects leaves of `now`: -d takes the names out,
// -tgl takes out the selected ones and adds the others at the end, -af puts them
// first in the order named (a selected one moves there).
Names afterSelect(Names now, const std::string& step)
{
    std::istringstream words(step.substr(step.find(' ') + 1));
    ptrdiff_t first = 0;
    for (std::string name; words >> name;) {
        const auto at = std::find(now.begin(), now.end(), name);
        if (step[1] == 'a') {
            if (at != now.end()) now.erase(at);
            now.insert(now.begin() + first++, name);
        } else if (at != now.end()) {
            now.erase(at);
        } else if (step[1] == 't') {
            now.push_back(name);
        }
    }
    return now;
}

class SelectionListsTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        melOk("curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -p 3 0 0 -p 4 0 0 -n crv; polyCube -n box; polyCube -n box2;"
              "createNode manip3D -n manip; select -cl;");
        resetSelectionChanges();
    }
};

TEST_F(SelectionListsTest, ItemsMergeAndStrategiesCombine)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> first;
        MSelectionList::MergeStrategy strategy;
        std::initializer_list<const char*> second;
        Names expected;
    };
    const Case cases[] = {
        {"components merge", {"crv.cv[0:1]"}, MSelectionList::kMergeNormal, {"crv.cv[3]", "crv.cv[1:2]"}, {"crv.cv[0:3]"}},
        {"object and components apart", {"crv"}, MSelectionList::kMergeNormal, {"crv.cv[0]"}, {"crv", "crv.cv[0]"}},
        {"no duplicates", {"box", "crv"}, MSelectionList::kMergeNormal, {"box"}, {"box", "crv"}},
        {"xor elements", {"crv.cv[0:2]"}, MSelectionList::kXORWithList, {"crv.cv[2:4]"}, {"crv.cv[0:1]", "crv.cv[3:4]"}},
        {"xor objects", {"box", "crv"}, MSelectionList::kXORWithList, {"box", "box2"}, {"crv", "box2"}},
        {"remove elements", {"crv.cv[*]"}, MSelectionList::kRemoveFromList, {"crv.cv[1]"}, {"crv.cv[0]", "crv.cv[2:4]"}},
        {"remove all elements", {"crv.cv[1]", "box"}, MSelectionList::kRemoveFromList, {"crv.cv[0:2]"}, {"box"}},
        {"dependency nodes", {"manip"}, MSelectionList::kMergeNormal, {"box.vtx[5]"}, {"manip", "box.vtx[5]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MSelectionList list = listOf(c.first);
        ASSERT_TRUE(list.merge(listOf(c.second), c.strategy));
        EXPECT_EQ(strings(list), c.expected);
    }
}

TEST_F(SelectionListsTest, ItemsGiveTheirPathComponentAndNode)
{
    MSelectionList list = listOf({"box", "crv.cv[1:2]", "manip", "|box2"});
    ASSERT_EQ(list.length(), 4u);
    MDagPath path;
    MObject component;
    ASSERT_TRUE(list.getDagPath(0, path, component));
    EXPECT_EQ(path.partialPathName(), "box");
    EXPECT_TRUE(component.isNull());
    // A component item's path is the shape's.
    ASSERT_TRUE(list.getDagPath(1, path, component));
    EXPECT_EQ(path.partialPathName(), "crvShape");
    EXPECT_EQ(component.apiType(), MFn::kCurveCVComponent);
    // A dependency node has no path: the call fails and leaves an empty one.
    EXPECT_FALSE(list.getDagPath(2, path, component));
    EXPECT_FALSE(path.isValid());
    EXPECT_TRUE(component.isNull());
    MObject node;
    ASSERT_TRUE(list.getDependNode(2, node));
    EXPECT_EQ(MFnDependencyNode(node).name(), "manip");
    ASSERT_TRUE(list.getDependNode(1, node));
    EXPECT_EQ(MFnDependencyNode(node).name(), "crvShape");
    EXPECT_EQ(list.getDagPath(4, path), MStatus::kInvalidParameter);

    EXPECT_TRUE(list.hasItem(pathOf("box")));
    EXPECT_FALSE(list.hasItem(pathOf("crv")));
    MSelectionList one = listOf({"crv.cv[2]"});
    one.getDagPath(0, path, component);
    EXPECT_TRUE(list.hasItem(path, component));
    MSelectionList partly = listOf({"crv.cv[2:4]"});
    partly.getDagPath(0, path, component);
    EXPECT_FALSE(list.hasItem(path, component));
    EXPECT_TRUE(list.hasItemPartly(path, component));
}

TEST_F(SelectionListsTest, BadNamesFailAndLeaveTheListAsItWas)
{
    MSelectionList list = listOf({"box"});
    for (const char* name : {"nothing", "crv.cv[5]", "box.cv[0]", "crv.cv[1", "box.translateX", "nope*", "manip.vtx[0]"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(list.add(MString(name)), MStatus::kInvalidParameter);
        EXPECT_EQ(strings(list), Names{"box"});
    }
    EXPECT_TRUE(list.add("box*"));
    EXPECT_EQ(strings(list), (Names{"box", "boxShape", "box2", "boxShape2"}));
}

TEST_F(SelectionListsTest, IteratorFilters)
{
    const MSelectionList list = listOf({"box", "crv.cv[0]", "manip", "boxShape2"});
    struct Case {
        MFn::Type filter;
        Names expected;
    };
    const Case cases[] = {
        {MFn::kInvalid, {"box", "crv.cv[0]", "manip", "boxShape2"}},
        {MFn::kTransform, {"box"}},
        {MFn::kDagNode, {"box", "crv.cv[0]", "boxShape2"}},
        {MFn::kMesh, {"boxShape2"}},
        {MFn::kCurveCVComponent, {"crv.cv[0]"}},
        {MFn::kComponent, {"crv.cv[0]"}},
        {MFn::kManip3D, {"manip"}},
        {MFn::kCamera, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        MStatus status;
        MItSelectionList it(list, c.filter, &status);
        ASSERT_TRUE(status);
        Names seen;
        for (; !it.isDone(); it.next()) {
            MStringArray s;
            it.getStrings(s);
            seen.push_back(s[0].str());
        }
        EXPECT_EQ(seen, c.expected);
    }
    MItSelectionList it(list);
    EXPECT_EQ(it.itemType(), MItSelectionList::kDagSelectionItem);
    EXPECT_FALSE(it.hasComponents());
    it.next();
    EXPECT_TRUE(it.hasComponents());
    it.next();
    EXPECT_EQ(it.itemType(), MItSelectionList::kDNselectionItem);
    MDagPath path = pathOf("box");
    EXPECT_FALSE(it.getDagPath(path));
    EXPECT_FALSE(path.isValid());
}

// What a walk asks of every item: its path and component, and its node. The
// caller's handles hold something else beforehand (a walk reuses them from item
// to item), so a failure must empty them. A node deleted after the list was made
// is walked but has neither.
TEST_F(SelectionListsTest, IteratorGivesEachItemsPathComponentAndNode)
{
    const MSelectionList list = listOf({"box", "crv.cv[0]", "manip", "box2", "boxShape2"});
    melOk("delete box2");
    struct Expected {
        const char* path; // null: no path
        bool component;
        const char* node; // null: no node
    };
    const Expected expected[] = {
        {"box", false, "box"},
        {"crvShape", true, "crvShape"}, // a component belongs to the shape
        {nullptr, false, "manip"},      // a dependency node
        {nullptr, false, nullptr},      // deleted
        {nullptr, false, nullptr},      // deleted with its transform
    };
    MDagPath path;
    MObject component;
    MObject node;
    unsigned i = 0;
    for (MItSelectionList it(list); !it.isDone(); it.next(), ++i) {
        ASSERT_LT(i, std::size(expected));
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        // Left over from an earlier item.
        path = pathOf("crv");
        ASSERT_TRUE(listOf({"crv.cv[1]"}).getDagPath(0, path, component));
        node = path.node();

        EXPECT_EQ(static_cast<bool>(it.getDagPath(path, component)), e.path != nullptr);
        EXPECT_EQ(path.isValid(), e.path != nullptr);
        EXPECT_EQ(path.partialPathName().str(), e.path ? e.path : "");
        EXPECT_EQ(!component.isNull(), e.component);
        EXPECT_EQ(component.hasFn(MFn::kCurveCVComponent), e.component);

        EXPECT_EQ(static_cast<bool>(it.getDependNode(node)), e.node != nullptr);
        EXPECT_EQ(node.isNull(), e.node == nullptr);
        EXPECT_EQ(MFnDependencyNode(node).name().str(), e.node ? e.node : "");
    }
    EXPECT_EQ(i, std::size(expected));
    // Past the end: nothing, and the handles emptied.
    MItSelectionList done(MSelectionList{});
    path = pathOf("box");
    node = path.node();
    EXPECT_FALSE(done.getDagPath(path, component));
    EXPECT_FALSE(path.isValid());
    EXPECT_FALSE(done.getDependNode(node));
    EXPECT_TRUE(node.isNull());
}

TEST_F(SelectionListsTest, ActiveSelectionAdjustmentsFireOncePerRealChange)
{
    struct Step {
        MGlobal::ListAdjustment mode;
        std::initializer_list<const char*> names;
        Names expected;
        int events; // SelectionChanged events so far
    };
    const Step steps[] = {
        {MGlobal::kReplaceList, {"box"}, {"box"}, 1},
        {MGlobal::kReplaceList, {"box"}, {"box"}, 1}, // the same: no event
        {MGlobal::kAddToList, {"crv.cv[0:1]"}, {"box", "crv.cv[0:1]"}, 2},
        {MGlobal::kAddToList, {"crv.cv[1]"}, {"box", "crv.cv[0:1]"}, 2},
        {MGlobal::kXORWithList, {"crv.cv[1:2]"}, {"box", "crv.cv[0]", "crv.cv[2]"}, 3},
        {MGlobal::kRemoveFromList, {"box2"}, {"box", "crv.cv[0]", "crv.cv[2]"}, 3},
        {MGlobal::kRemoveFromList, {"box"}, {"crv.cv[0]", "crv.cv[2]"}, 4},
        {MGlobal::kAddToHeadOfList, {"box2"}, {"box2", "crv.cv[0]", "crv.cv[2]"}, 5},
        {MGlobal::kReplaceList, {}, {}, 6},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(MGlobal::setActiveSelectionList(listOf(s.names), s.mode));
        EXPECT_EQ(active(), s.expected);
        EXPECT_EQ(selectionChanges(), s.events);
    }
    ASSERT_TRUE(MGlobal::clearSelectionList());
    EXPECT_EQ(selectionChanges(), 6);
    ASSERT_TRUE(MGlobal::selectByName("box", MGlobal::kAddToList));
    EXPECT_EQ(selectionChanges(), 7);
    EXPECT_EQ(MGlobal::selectByName("nothing"), MStatus::kInvalidParameter);
    EXPECT_EQ(active(), Names{"box"});
    EXPECT_EQ(selectionChanges(), 7);
}

TEST_F(SelectionListsTest, SelectCommandModes)
{
    struct Step {
        const char* mel;
        Names expected;
        int events;
    };
    const Step steps[] = {
        {"select box", {"box"}, 1},
        {"select -r box", {"box"}, 1},
        {"select -add crv.cv[1:3] box2", {"box", "crv.cv[1:3]", "box2"}, 2},
        {"select -d crv.cv[2]", {"box", "crv.cv[1]", "crv.cv[3]", "box2"}, 3},
        {"select -tgl box crv.cv[0]", {"crv.cv[0:1]", "crv.cv[3]", "box2"}, 4},
        {"select -af box", {"box", "crv.cv[0:1]", "crv.cv[3]", "box2"}, 5},
        {"select -add", {"box", "crv.cv[0:1]", "crv.cv[3]", "box2"}, 5},
        {"select -cl", {}, 6},
        {"select -cl", {}, 6},
        {"select \"box*\"", {"box", "boxShape", "box2", "boxShape2"}, 7},
        {"select -r", {}, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mel);
        melOk(s.mel);
        EXPECT_EQ(active(), s.expected);
        EXPECT_EQ(selectionChanges(), s.events);
    }
    EXPECT_EQ(melOk("select crv.cv[0] manip; ls -sl").asStringArray(), (Names{"crv.cv[0]", "manip"}));
    EXPECT_EQ(melOk("ls -sl -fl").asStringArray(), (Names{"crv.cv[0]", "manip"}));
    EXPECT_EQ(melOk("select -add crv.cv[2:3]; ls -sl -fl").asStringArray(),
              (Names{"crv.cv[0]", "crv.cv[2]", "crv.cv[3]", "manip"}));
}

TEST_F(SelectionListsTest, SelectErrorsChangeNothing)
{
    melOk("select box crv.cv[0]");
    resetSelectionChanges();
    struct Case {
        const char* mel;
        const char* message;
    };
    const Case cases[] = {
        {"select box nothing", "No object matches name: nothing"},
        {"select -add crv.cv[9]", "index 9 is out of range (0 to 4)"},
        {"select box.cv[0]", "box has no shape with \"cv\" components"},
        {"select -add -d box", "give only one of"},
        {"select -cl box", "-cl takes no objects"},
        {"select -bogus box", "Invalid flag"},
        {"select box.tx", "attributes cannot be selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mel);
        MelRun r = mel(c.mel);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("// Error: line 1: "), std::string::npos) << r.err;
        EXPECT_EQ(active(), (Names{"box", "crv.cv[0]"}));
    }
    EXPECT_EQ(selectionChanges(), 0);
}

TEST_F(SelectionListsTest, SelectIsUndoable)
{
    melOk("select box; select -add crv.cv[0:2]; select -d box");
    EXPECT_EQ(active(), Names{"crv.cv[0:2]"});
    resetSelectionChanges();
    melOk("undo");
    EXPECT_EQ(active(), (Names{"box", "crv.cv[0:2]"}));
    melOk("undo");
    EXPECT_EQ(active(), Names{"box"});
    melOk("redo");
    EXPECT_EQ(active(), (Names{"box", "crv.cv[0:2]"}));
    EXPECT_EQ(selectionChanges(), 3);
    // A select that changes nothing leaves no entry: undo goes past it.
    melOk("select -add box");
    melOk("undo");
    EXPECT_EQ(active(), Names{"box"});
}

// Whole objects added or taken out (the edits made in place): each case starts
// from the same selection, with a component item among whole objects; undo gives
// that selection back exactly, item for item, and redo the edited one.
// A replaced selection comes back, undone and redone, less the nodes deleted
// meanwhile through the API (which records no undo of its own), each time it is
// put back, and with them again once their deletion is taken back.
TEST_F(SelectionListsTest, AReplacedSelectionComesBackLessNodesDeletedSince)
{
    const auto selected = [] {
        MSelectionList list;
        MGlobal::getActiveSelectionList(list);
        Names names = strings(list);
        EXPECT_EQ(list.length(), names.size()); // no item left of a deleted node
        return names;
    };
    melOk("select -r box crv box2; select -r manip");
    melOk("undo");
    EXPECT_EQ(selected(), (Names{"box", "crv", "box2"}));
    melOk("redo");
    EXPECT_EQ(selected(), Names{"manip"});
    MDGModifier crvGoes;
    ASSERT_TRUE(crvGoes.deleteNode(pathOf("crv").node()));
    ASSERT_TRUE(crvGoes.doIt());
    for (int turn = 0; turn < 2; ++turn) {
        melOk("undo");
        EXPECT_EQ(selected(), (Names{"box", "box2"})) << turn;
        melOk("redo");
        EXPECT_EQ(selected(), Names{"manip"}) << turn;
    }
    ASSERT_TRUE(crvGoes.undoIt());
    melOk("undo");
    EXPECT_EQ(selected(), (Names{"box", "crv", "box2"}));
    MObject manip;
    ASSERT_TRUE(listOf({"manip"}).getDependNode(0, manip));
    MDGModifier manipGone;
    ASSERT_TRUE(manipGone.deleteNode(manip));
    ASSERT_TRUE(manipGone.doIt());
    melOk("redo");
    EXPECT_TRUE(selected().empty());
}

TEST_F(SelectionListsTest, AddingAndTakingOutWholeObjectsUndoesToTheSamePlaces)
{
    melOk("createNode transform -n a; createNode transform -n b; createNode transform -n c;"
          "createNode transform -n d; createNode transform -n e");
    const char* start = "select -r a b crv.cv[0:1] c d";
    const Names before = {"a", "b", "crv.cv[0:1]", "c", "d"};
    struct Case {
        const char* mel;
        Names after;
    };
    const Case cases[] = {
        {"select -add e", {"a", "b", "crv.cv[0:1]", "c", "d", "e"}},
        {"select -add b e a box", {"a", "b", "crv.cv[0:1]", "c", "d", "e", "box"}},
        {"select -add a d", before},
        {"select -d c", {"a", "b", "crv.cv[0:1]", "d"}},
        {"select -d d a", {"b", "crv.cv[0:1]", "c"}},
        {"select -d a b c d", {"crv.cv[0:1]"}},
        {"select -d e crv", before}, // neither is selected as a whole
        {"select -tgl c e", {"a", "b", "crv.cv[0:1]", "d", "e"}},
        {"select -tgl e a box d", {"b", "crv.cv[0:1]", "c", "e", "box"}},
        {"select -tgl a b c d", {"crv.cv[0:1]"}},
        {"select -af e box", {"e", "box", "a", "b", "crv.cv[0:1]", "c", "d"}},
        {"select -af e c", {"e", "c", "a", "b", "crv.cv[0:1]", "d"}}, // a selected one moves first
        {"select -af d b", {"d", "b", "a", "crv.cv[0:1]", "c"}},
        {"select -af b a", {"b", "a", "crv.cv[0:1]", "c", "d"}},
        {"select -af a b", before}, // first already, in that order
        {"select -af a", before},
        // Components merge into their shape's item where it stands.
        {"select -add crv.cv[3]", {"a", "b", "crv.cv[0:1]", "crv.cv[3]", "c", "d"}},
        {"select -add crv.cv[1]", before},
        {"select -d crv.cv[0]", {"a", "b", "crv.cv[1]", "c", "d"}},
        {"select -d crv.cv[0:1]", {"a", "b", "c", "d"}},
        {"select -tgl crv.cv[1:2]", {"a", "b", "crv.cv[0]", "crv.cv[2]", "c", "d"}},
        {"select -add box.vtx[1]", {"a", "b", "crv.cv[0:1]", "c", "d", "box.vtx[1]"}},
        {"select -d box.vtx[1]", before},
        {"select -tgl crv.cv[0:1] box.vtx[2]", {"a", "b", "c", "d", "box.vtx[2]"}},
        {"select -add crv box.vtx[2]", {"a", "b", "crv.cv[0:1]", "c", "d", "crv", "box.vtx[2]"}}, // both kinds at once
        // Both kinds interleaved: each item meets what the ones before it made.
        {"select -add e crv.cv[3] box", {"a", "b", "crv.cv[0:1]", "crv.cv[3]", "c", "d", "e", "box"}},
        {"select -d crv.cv[0] d a", {"b", "crv.cv[1]", "c"}},
        {"select -tgl a box.vtx[1] e crv.cv[1:2]", {"b", "crv.cv[0]", "crv.cv[2]", "c", "d", "box.vtx[1]", "e"}},
        {"select -d b crv.cv[1] c", {"a", "crv.cv[0]", "d"}},
        // Components added first go there merged with their shape's item, which leaves its place.
        {"select -af crv.cv[3]", {"crv.cv[0:1]", "crv.cv[3]", "a", "b", "c", "d"}},
        {"select -af box.vtx[1]", {"box.vtx[1]", "a", "b", "crv.cv[0:1]", "c", "d"}},
        {"select -af crv.cv[1]", {"crv.cv[0:1]", "a", "b", "c", "d"}},
        {"select -af e crv.cv[2] d", {"e", "crv.cv[0:2]", "d", "a", "b", "c"}},
        {"select -af box.vtx[2] a", {"box.vtx[2]", "a", "b", "crv.cv[0:1]", "c", "d"}},
        {"select -af a b crv.cv[0]", before}, // first already, in that order, with those elements
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mel);
        melOk(start);
        resetSelectionChanges();
        melOk(c.mel);
        EXPECT_EQ(active(), c.after);
        const bool changed = c.after != before;
        EXPECT_EQ(selectionChanges(), changed ? 1 : 0);
        if (!changed) continue; // nothing to undo: the entry would be the start's
        melOk("undo");
        EXPECT_EQ(active(), before);
        melOk("redo");
        EXPECT_EQ(active(), c.after);
        EXPECT_EQ(selectionChanges(), 3);
    }
    // Through the API, the same edits.
    melOk(start);
    ASSERT_TRUE(MGlobal::setActiveSelectionList(listOf({"b", "e"}), MGlobal::kRemoveFromList));
    EXPECT_EQ(active(), (Names{"a", "crv.cv[0:1]", "c", "d"}));
    ASSERT_TRUE(MGlobal::setActiveSelectionList(listOf({"a", "e", "b"}), MGlobal::kAddToList));
    EXPECT_EQ(active(), (Names{"a", "crv.cv[0:1]", "c", "d", "e", "b"}));
    ASSERT_TRUE(MGlobal::setActiveSelectionList(listOf({"box", "c", "a"}), MGlobal::kXORWithList));
    EXPECT_EQ(active(), (Names{"crv.cv[0:1]", "d", "e", "b", "box"}));
    ASSERT_TRUE(MGlobal::setActiveSelectionList(listOf({"a", "c"}), MGlobal::kAddToHeadOfList));
    EXPECT_EQ(active(), (Names{"a", "c", "crv.cv[0:1]", "d", "e", "b", "box"}));
    ASSERT_TRUE(MGlobal::setActiveSelectionList(listOf({"crv.cv[4]", "d"}), MGlobal::kAddToHeadOfList));
    EXPECT_EQ(active(), (Names{"crv.cv[0:1]", "crv.cv[4]", "d", "a", "c", "e", "b", "box"}));
}

// Items taken out far from the end leave the rest in order, whatever is asked of
// the list next: its length, membership, iteration, comparison, index, or more edits.
TEST_F(SelectionListsTest, TakingItemsOutKeepsTheOrderOfTheRest)
{
    melOk("for ($i = 0; $i < 8; $i++) createNode transform -n (\"n\" + $i)");
    const Names start = {"n0", "n1", "n2", "n3", "crv.cv[0:1]", "n4", "n5", "n6", "n7"};
    struct Case {
        std::vector<const char*> edits; // -n: take out, +n: add, ^n: toggle, r<i>: remove(i)
        Names after;
    };
    const Case cases[] = {
        {{"-n1", "-n4", "-n2"}, {"n0", "n3", "crv.cv[0:1]", "n5", "n6", "n7"}},
        {{"-n7", "-n6"}, {"n0", "n1", "n2", "n3", "crv.cv[0:1]", "n4", "n5"}},
        {{"-n1", "-n7"}, {"n0", "n2", "n3", "crv.cv[0:1]", "n4", "n5", "n6"}},
        {{"-n5", "-n6", "-n7", "+n7"}, {"n0", "n1", "n2", "n3", "crv.cv[0:1]", "n4", "n7"}},
        {{"-n0", "+n0", "-n1", "^n2", "^n0"}, {"n3", "crv.cv[0:1]", "n4", "n5", "n6", "n7"}},
        {{"-n0", "-n1", "-n2", "-n3", "-n4", "+n1"}, {"crv.cv[0:1]", "n5", "n6", "n7", "n1"}},
        {{"-n1", "r2", "-n5"}, {"n0", "n2", "crv.cv[0:1]", "n4", "n6", "n7"}},
        {{"-n6", "r1"}, {"n0", "n2", "n3", "crv.cv[0:1]", "n4", "n5", "n7"}},
        {{"-n2", "-n2", "^n2"}, {"n0", "n1", "n3", "crv.cv[0:1]", "n4", "n5", "n6", "n7", "n2"}},
        // The half-full close moves the components' item; later edits still find it.
        {{"-n0", "-n1", "-n2", "-n3", "-n4", "+crv.cv[2]", "^crv.cv[0]"}, {"crv.cv[1:2]", "n5", "n6", "n7"}},
        {{"-n0", "-n1", "-n2", "-n3", "-n4", "-crv.cv[0:1]", "+crv.cv[2]", "+n1"}, {"n5", "n6", "n7", "crv.cv[2]", "n1"}},
    };
    for (const Case& c : cases) {
        MSelectionList list;
        for (const std::string& name : start) ASSERT_TRUE(list.add(MString(name.c_str())));
        std::string trace;
        for (const char* edit : c.edits) {
            trace += std::string(edit) + " ";
            if (edit[0] == 'r') {
                ASSERT_TRUE(list.remove(static_cast<unsigned>(edit[1] - '0')));
                continue;
            }
            const MSelectionList one = listOf({edit + 1});
            const auto strategy = edit[0] == '-'   ? MSelectionList::kRemoveFromList
                                  : edit[0] == '^' ? MSelectionList::kXORWithList
                                                   : MSelectionList::kMergeNormal;
            ASSERT_TRUE(list.merge(one, strategy));
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(list.length(), c.after.size());
        for (int i = 0; i < 8; ++i) {
            const std::string name = "n" + std::to_string(i);
            MObject node;
            listOf({name.c_str()}).getDependNode(0, node);
            EXPECT_EQ(list.hasItem(node), std::count(c.after.begin(), c.after.end(), name) == 1) << name;
        }
        Names iterated;
        for (MItSelectionList it(list); !it.isDone(); it.next()) {
            MStringArray one;
            it.getStrings(one);
            for (unsigned k = 0; k < one.length(); ++k) iterated.push_back(one[k].str());
        }
        EXPECT_EQ(iterated, c.after);
        MSelectionList expected;
        for (const std::string& name : c.after) expected.add(MString(name.c_str()));
        MDagPath shape;
        MObject cv1;
        ASSERT_TRUE(listOf({"crv.cv[1]"}).getDagPath(0, shape, cv1));
        EXPECT_EQ(list.hasItem(shape, cv1), expected.hasItem(shape, cv1));
        EXPECT_EQ(list.hasItemPartly(shape, cv1), expected.hasItemPartly(shape, cv1));
        const MSelectionList copy = list;
        EXPECT_TRUE(copy == expected);
        EXPECT_EQ(strings(list), c.after);
        MObject last;
        ASSERT_TRUE(list.getDependNode(list.length() - 1, last));
        EXPECT_EQ(MFnDependencyNode(last).name().str(), c.after.back());
    }
    // Deselections in a row, each far from the end, undo to the places they had.
    melOk("select -r n0 n1 n2 n3 n4 n5 n6 n7; select -d n1; select -d n5 n3");
    EXPECT_EQ(active(), (Names{"n0", "n2", "n4", "n6", "n7"}));
    melOk("undo");
    EXPECT_EQ(active(), (Names{"n0", "n2", "n3", "n4", "n5", "n6", "n7"}));
    melOk("undo");
    EXPECT_EQ(active(), (Names{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"}));
}

// A long list finds each of its items through a table that grows, holds runs
// of neighbouring entries and loses entries from the middle of such runs, while
// items leave runs far from the end. After each round of edits every node is
// looked for against a model kept by hand, and a component item of one of them
// stays apart from its whole object.
TEST_F(SelectionListsTest, LongListsFindEveryItemThroughEachEdit)
{
    const int count = 1500;
    melOk("for ($i = 0; $i < 1500; $i++) createNode transform -n (\"t\" + $i)");
    std::vector<MObject> nodes(count);
    for (int i = 0; i < count; ++i) listOf({("t" + std::to_string(i)).c_str()}).getDependNode(0, nodes[i]);
    MDagPath boxShape;
    MObject vtx1;
    ASSERT_TRUE(listOf({"box.vtx[1]"}).getDagPath(0, boxShape, vtx1));
    const MObject box = pathOf("box").node();

    MSelectionList list;
    std::vector<int> order; // the model: which of `nodes`, in the list's order
    const auto edit = [&](int i, MSelectionList::MergeStrategy strategy) {
        MSelectionList one;
        one.add(nodes[i]);
        ASSERT_TRUE(list.merge(one, strategy));
        const auto at = std::find(order.begin(), order.end(), i);
        if (at != order.end() && strategy != MSelectionList::kMergeNormal) order.erase(at);
        else if (at == order.end() && strategy != MSelectionList::kRemoveFromList) order.push_back(i);
    };
    const auto check = [&](const char* round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(list.length(), order.size() + 1);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(list.hasItem(nodes[i]), std::find(order.begin(), order.end(), i) != order.end()) << "t" << i;
        for (size_t k = 0; k < order.size(); ++k) {
            MObject node;
            ASSERT_TRUE(list.getDependNode(static_cast<unsigned>(k + 1), node));
            ASSERT_TRUE(node == nodes[order[k]]) << k;
        }
        EXPECT_TRUE(list.hasItem(boxShape, vtx1));
        EXPECT_FALSE(list.hasItem(boxShape.node()));
        EXPECT_FALSE(list.hasItem(box));
    };
    ASSERT_TRUE(list.add(boxShape, vtx1));
    for (int i = 0; i < count; ++i) edit(i, MSelectionList::kMergeNormal);
    check("all added");
    const MSelectionList copy = list;
    for (int i = 0; i < count; i += 3) edit(i, MSelectionList::kRemoveFromList);
    check("every third taken out");
    for (int i = 0; i < count; i += 5) edit(i, MSelectionList::kXORWithList);
    check("every fifth toggled");
    for (int i = 1; i < count; i += 2) edit(i, MSelectionList::kRemoveFromList);
    check("the odd ones taken out, past half: closed up");
    for (int i = count; i-- > 0;) edit(i, MSelectionList::kMergeNormal);
    check("all added again, from the last");
    EXPECT_EQ(copy.length(), static_cast<unsigned>(count + 1));
    for (int i = 0; i < count; ++i) ASSERT_TRUE(copy.hasItem(nodes[i])) << "t" << i;
}

// Many deselections of a long selection, one command each and spread over it
// (more than half of it), undone in turn: each goes back at its index, moving
// its neighbours, and every object is found again where it stands.
TEST_F(SelectionListsTest, UndoingManyDeselectionsOfALongSelectionFindsEachAgain)
{
    const int count = 80;
    const int taken = 48; // past half, within the undo queue's 50
    melOk("for ($i = 0; $i < 80; $i++) createNode transform -n (\"t\" + $i)");
    std::string all = "select -r";
    Names start;
    for (int i = 0; i < count; ++i) {
        start.push_back("t" + std::to_string(i));
        all += " " + start.back();
    }
    std::vector<MObject> nodes(count);
    for (int i = 0; i < count; ++i) listOf({start[i].c_str()}).getDependNode(0, nodes[i]);
    melOk(all);
    Names left = start;
    for (int k = 0; k < taken; ++k) {
        const std::string name = "t" + std::to_string(k * 7 % count); // 7 and 80 share no factor: all differ
        melOk("select -d " + name);
        left.erase(std::find(left.begin(), left.end(), name));
    }
    ASSERT_EQ(active(), left);
    const auto allFound = [&](const char* when) {
        MSelectionList now;
        MGlobal::getActiveSelectionList(now);
        for (int i = 0; i < count; ++i) ASSERT_TRUE(now.hasItem(nodes[i])) << when << " t" << i;
    };
    for (int k = 0; k < taken; ++k) melOk("undo");
    EXPECT_EQ(active(), start);
    allFound("undone");
    for (int k = 0; k < taken; ++k) melOk("redo");
    EXPECT_EQ(active(), left);
    for (int k = 0; k < taken; ++k) melOk("undo");
    EXPECT_EQ(active(), start);
    allFound("undone again");
}

// Copies share their items until one of them is edited: an edit of a list, of a
// copy of it or of the active selection leaves the others, and an iterator made
// before it, as they were. The list starts with an item taken out, as the
// active selection often has been when it is copied.
TEST_F(SelectionListsTest, CopiesAndIteratorsKeepWhatTheyWereGiven)
{
    const Names start = {"box", "crv.cv[0:1]", "manip", "box2"};
    const auto made = [] {
        MSelectionList list = listOf({"boxShape2", "box", "crv.cv[0:1]", "manip", "box2"});
        EXPECT_TRUE(list.merge(listOf({"boxShape2"}), MSelectionList::kRemoveFromList));
        return list;
    };
    const auto walked = [](MItSelectionList& it) {
        Names seen;
        for (; !it.isDone(); it.next()) {
            MStringArray one;
            it.getStrings(one);
            for (unsigned i = 0; i < one.length(); ++i) seen.push_back(one[i].str());
        }
        return seen;
    };
    struct Edit {
        const char* what;
        std::function<void(MSelectionList&)> apply;
        Names after;
    };
    const Edit edits[] = {
        {"add", [](MSelectionList& l) { EXPECT_TRUE(l.add(MString("boxShape2"))); },
         {"box", "crv.cv[0:1]", "manip", "box2", "boxShape2"}},
        {"take out", [](MSelectionList& l) { EXPECT_TRUE(l.merge(listOf({"manip"}), MSelectionList::kRemoveFromList)); },
         {"box", "crv.cv[0:1]", "box2"}},
        {"toggle elements", [](MSelectionList& l) { EXPECT_TRUE(l.merge(listOf({"crv.cv[1:2]"}), MSelectionList::kXORWithList)); },
         {"box", "crv.cv[0]", "crv.cv[2]", "manip", "box2"}},
        {"remove by index", [](MSelectionList& l) { EXPECT_TRUE(l.remove(0)); }, {"crv.cv[0:1]", "manip", "box2"}},
        {"clear", [](MSelectionList& l) { EXPECT_TRUE(l.clear()); }, {}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        MSelectionList list = made();
        MSelectionList copy = list;
        MItSelectionList it(list);
        e.apply(list);
        EXPECT_EQ(strings(list), e.after);
        EXPECT_EQ(strings(copy), start);
        EXPECT_EQ(walked(it), start);

        MSelectionList original = made();
        copy = original;
        e.apply(copy);
        EXPECT_EQ(strings(copy), e.after);
        EXPECT_EQ(strings(original), start);
    }
    // The active selection, edited in place and replaced while copies are held.
    melOk("select -r box crv.cv[0:1] manip box2");
    MSelectionList held;
    ASSERT_TRUE(MGlobal::getActiveSelectionList(held));
    MItSelectionList it(held);
    ASSERT_TRUE(MGlobal::setActiveSelectionList(listOf({"manip"}), MGlobal::kRemoveFromList));
    ASSERT_TRUE(MGlobal::setActiveSelectionList(listOf({"boxShape2"}), MGlobal::kAddToList));
    melOk("select -d box; select -tgl crv.cv[1:2]");
    EXPECT_EQ(active(), (Names{"crv.cv[0]", "crv.cv[2]", "box2", "boxShape2"}));
    EXPECT_EQ(strings(held), start);
    EXPECT_EQ(walked(it), start);
    const MSelectionList before = held;
    melOk("select -cl");
    EXPECT_EQ(strings(before), start);
    EXPECT_TRUE(active().empty());
}

// Deselections and toggles of whole objects, one command at a time, undone in
// turn and redone: each undo gives the selection it had before that command,
// while copies taken after each (as a plug-in takes them on every change) keep
// what they were given. Some runs take out more than half of the list between a
// removal and its undo.
TEST_F(SelectionListsTest, UndoingDeselectionsAndTogglesPutsEachBackInTurn)
{
    melOk("for ($i = 0; $i < 8; $i++) createNode transform -n (\"n\" + $i)");
    const Names start = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"};
    const std::vector<std::vector<std::string>> runs = {
        {"-d n5", "-d n7"},                          // the last, after a hole
        {"-d n5", "-d n4"},                          // neighbours, the later first
        {"-d n1", "-d n6", "-d n2", "-d n7", "-d n0"}, // past half taken out
        {"-d n0 n2 n4 n6", "-d n7 n1"},
        {"-tgl n3 n6", "-tgl n3", "-d n0", "-tgl n0 n7"},
        {"-d n0 n1", "-af n1 n0", "-d n3", "-af n3"},
        {"-af n5 n2", "-d n7", "-af n7 n0", "-af n4"},   // selected ones move first
        {"-d n1", "-d n2", "-d n3", "-d n4", "-d n5", "-af n6", "-af n0 n7"}, // their holes closed, undone
        {"-d n6", "-d n1 n2 n3", "-af n4", "-tgl n6 n1", "-af n1 n7 n0"},
    };
    for (const auto& run : runs) {
        melOk("select -r n0 n1 n2 n3 n4 n5 n6 n7");
        std::vector<Names> states = {start};
        std::vector<MSelectionList> copies;
        std::string trace;
        for (const std::string& step : run) {
            trace += step + "; ";
            melOk("select " + step);
            states.push_back(afterSelect(states.back(), step));
            copies.emplace_back();
            MGlobal::getActiveSelectionList(copies.back());
        }
        SCOPED_TRACE(trace);
        for (size_t k = run.size(); k-- > 0;) {
            melOk("undo");
            EXPECT_EQ(active(), states[k]) << "undo " << run[k];
        }
        for (size_t k = 0; k < run.size(); ++k) {
            melOk("redo");
            EXPECT_EQ(active(), states[k + 1]) << "redo " << run[k];
        }
        for (size_t k = 0; k < copies.size(); ++k) EXPECT_EQ(strings(copies[k]), states[k + 1]) << k;
    }
    // An object taken out through the API meanwhile (no undo of its own): the undo
    // puts n4 back at the index it had (4), not beside the neighbours it had.
    melOk("select -r n0 n1 n2 n3 n4 n5 n6 n7; select -d n4");
    ASSERT_TRUE(MGlobal::setActiveSelectionList(listOf({"n1"}), MGlobal::kRemoveFromList));
    melOk("undo");
    EXPECT_EQ(active(), (Names{"n0", "n2", "n3", "n5", "n4", "n6", "n7"}));
}

// A selection of thousands, edited far from its end by commands that move,
// take out and put back objects by the hundred (more than half of it at once),
// then undone and redone in turn: each step leaves the order a hand model gives,
// every object is found where it stands, the list compares equal to the copy
// taken at the same step and unequal to the next, and the copies and an
// iterator taken along the way keep what they were given.
TEST_F(SelectionListsTest, LongSelectionsKeepTheirOrderThroughEditsFarFromTheEnd)
{
    const int count = 3000;
    melOk("for ($i = 0; $i < 3000; $i++) createNode transform -n (\"t\" + $i)");
    Names start;
    std::vector<MObject> nodes(count);
    for (int i = 0; i < count; ++i) {
        start.push_back("t" + std::to_string(i));
        listOf({start.back().c_str()}).getDependNode(0, nodes[i]);
    }
    const auto names = [](const char* flag, const std::function<bool(int)>& named) {
        std::string step = flag;
        for (int i = 0; i < count; ++i)
            if (named(i)) step += " t" + std::to_string(i);
        return step;
    };
    const std::vector<std::string> steps = {
        "-af t2990 t2991", // before the full head of the list
        "-d t10",
        "-af t200 t201 t202", // into the full head of the list, one after another
        "-af t2999",
        "-tgl t300 t0",
        names("-d", [](int i) { return i % 4 == 1; }), // spread over the whole list
        names("-d", [](int i) { return i % 4 != 0 || i % 8 == 4; }), // most of what is left
        "-af t2000 t1000 t8",
        "-tgl t3 t7 t2001 t16",
        names("-af", [](int i) { return i % 64 == 0 && i > 1500; }),
    };
    melOk(names("select -r", [](int) { return true; }));
    std::vector<Names> states = {start};
    std::vector<MSelectionList> copies(1);
    MGlobal::getActiveSelectionList(copies[0]);
    std::unique_ptr<MItSelectionList> walk;
    const auto check = [&](const Names& expected, const MSelectionList& same, const MSelectionList* next) {
        MSelectionList now;
        MGlobal::getActiveSelectionList(now);
        ASSERT_EQ(strings(now), expected);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(now.hasItem(nodes[i]), std::count(expected.begin(), expected.end(), start[i]) == 1) << start[i];
        for (unsigned k = 0; k < now.length(); k += 37) {
            MObject node;
            ASSERT_TRUE(now.getDependNode(k, node));
            EXPECT_EQ(MFnDependencyNode(node).name().str(), expected[k]) << k;
        }
        EXPECT_TRUE(now == same);
        if (next) {
            EXPECT_FALSE(now == *next);
        }
    };
    for (const std::string& step : steps) {
        SCOPED_TRACE(step.substr(0, 40));
        melOk("select " + step);
        states.push_back(afterSelect(states.back(), step));
        copies.emplace_back();
        MGlobal::getActiveSelectionList(copies.back());
        if (copies.size() == 4) walk = std::make_unique<MItSelectionList>(copies.back());
        check(states.back(), copies.back(), nullptr);
    }
    for (size_t k = steps.size(); k-- > 0;) {
        SCOPED_TRACE("undo " + steps[k].substr(0, 40));
        melOk("undo");
        check(states[k], copies[k], &copies[k + 1]);
    }
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("redo " + steps[k].substr(0, 40));
        melOk("redo");
        check(states[k + 1], copies[k + 1], &copies[k]);
    }
    for (size_t k = 0; k < copies.size(); ++k) {
        EXPECT_EQ(strings(copies[k]), states[k]) << k;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(copies[k].hasItem(nodes[i]), std::count(states[k].begin(), states[k].end(), start[i]) == 1)
                << k << " " << start[i];
    }
    Names walked;
    for (; !walk->isDone(); walk->next()) {
        MStringArray one;
        walk->getStrings(one);
        walked.push_back(one[0].str());
    }
    EXPECT_EQ(walked, states[3]);
}

// A callback that selects again a node being deleted, each time the deletion
// drops it (the command drops the selected nodes, then the scene does as it
// deletes them): the node leaves the selection as it leaves the scene, whole and
// by components, and that change is told at the next idle pass.
TEST_F(SelectionListsTest, ANodeSelectedWhileItIsBeingDeletedLeavesTheSelectionToo)
{
    struct Reselect {
        bool busy = false;
        int rounds = 0;
        static void run(void* data)
        {
            auto& self = *static_cast<Reselect*>(data);
            if (self.busy) return; // its own selections
            self.busy = true;
            ++self.rounds;
            MGlobal::selectByName("crv", MGlobal::kAddToList);
            MGlobal::selectByName("crvShape.cv[2]", MGlobal::kAddToList);
            self.busy = false;
        }
    } reselect;
    melOk("select crv.cv[1] box2");
    MStatus status;
    const MCallbackId id = MEventMessage::addEventCallback("SelectionChanged", Reselect::run, &reselect, &status);
    ASSERT_TRUE(status);
    resetSelectionChanges();
    melOk("delete crv");
    MMessage::removeCallback(id);
    EXPECT_EQ(reselect.rounds, 2);
    EXPECT_EQ(active(), Names{"box2"});
    MSelectionList left;
    MGlobal::getActiveSelectionList(left);
    EXPECT_EQ(left.length(), 1u) << "an item of a deleted node stayed";
    EXPECT_EQ(selectionChanges(), 6); // two drops, each followed by the callback's two selections
    dvhost::idle::runPass();
    EXPECT_EQ(selectionChanges(), 7);
    dvhost::idle::runPass();
    EXPECT_EQ(selectionChanges(), 7);
}

TEST_F(SelectionListsTest, DeletingSelectedNodesDropsThemAndFiresOnce)
{
    melOk("select box box2 crv.cv[1]");
    resetSelectionChanges();
    melOk("delete box crv");
    EXPECT_EQ(active(), Names{"box2"});
    EXPECT_EQ(selectionChanges(), 1); // at once, one change for both nodes
    dvhost::idle::runPass();
    EXPECT_EQ(selectionChanges(), 1);
    melOk("delete manip"); // not selected: no event
    dvhost::idle::runPass();
    EXPECT_EQ(selectionChanges(), 1);
    melOk("undo; undo"); // the manip, then box and crv with the selection they had
    EXPECT_EQ(active(), (Names{"box", "box2", "crv.cv[1]"}));
    EXPECT_EQ(selectionChanges(), 2);
    melOk("redo");
    EXPECT_EQ(active(), Names{"box2"});
    EXPECT_EQ(selectionChanges(), 3);
}

TEST_F(SelectionListsTest, LsListsFiltersAndShowsLongNames)
{
    melOk("createNode transform -n grp; parent box2 grp; select box2 crv.cv[0];");
    EXPECT_EQ(melOk("ls -sl -l").asStringArray(), (Names{"|grp|box2", "|crv.cv[0]"}));
    EXPECT_EQ(melOk("ls -type mesh").asStringArray(), (Names{"boxShape", "boxShape2"}));
    EXPECT_EQ(melOk("ls -type manip3D -type nurbsCurve").asStringArray(), (Names{"crvShape", "manip"}));
    EXPECT_EQ(melOk("ls \"box*\"").asStringArray(), (Names{"box", "boxShape", "box2", "boxShape2"}));
    EXPECT_EQ(melOk("ls -tr \"box*\"").asStringArray(), (Names{"box", "box2"}));
    EXPECT_EQ(melOk("ls -sl -type transform").asStringArray(), Names{"box2"});
    EXPECT_EQ(melOk("ls nothing").asStringArray(), Names{});
    const Names all = melOk("ls").asStringArray();
    EXPECT_EQ(all.front(), "persp");
    MelRun bad = mel("ls -type noSuchType");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.err.find("Unknown object type: noSuchType"), std::string::npos);
}

} // namespace
