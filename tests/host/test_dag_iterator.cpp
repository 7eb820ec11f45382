// MItDag: the order of its walks, its filter, prune and a root of one's own.
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MItDag.h>

#include "dag_test_support.h"

namespace {

using dagtest::melOk;

class DagIteratorTest : public dagtest::DagTest {
protected:
    // group
    // |- a
    // |  '- a1
    // '- b
    // lone
    void SetUp() override
    {
        DagTest::SetUp();
        melOk("createNode transform -n group; createNode transform -n a -p group; createNode transform -n a1 -p a;"
              "createNode transform -n b -p group; createNode transform -n lone;");
    }

    // Names visited, the default cameras' nodes left out; with depths when asked.
    static std::vector<std::string> walk(MItDag& it, bool withDepth = false, const char* pruneAt = nullptr)
    {
        std::vector<std::string> seen;
        while (!it.isDone()) {
            const std::string name = it.partialPathName().str();
            // Matching by prefix drops the camera shapes too, so a test node whose name starts
            // with one of these words would vanish from the result.
            const bool camera = name.find("persp") == 0 || name.find("top") == 0 || name.find("front") == 0 ||
                                name.find("side") == 0;
            if (!camera) seen.push_back(withDepth ? name + ":" + std::to_string(it.depth()) : name);
            // prune itself steps on to the next item, past everything below; calling next after it
            // would skip one more.
            if (pruneAt && name == pruneAt) it.prune();
            else it.next();
        }
        return seen;
    }
};

TEST_F(DagIteratorTest, DepthFirstVisitsChildrenBeforeTheNextSibling)
{
    MItDag it(MItDag::kDepthFirst, MFn::kTransform);
    // Depth counts from the world at 0, so group is at 1 although the filter keeps the world out.
    EXPECT_EQ(walk(it, true), (std::vector<std::string>{"group:1", "a:2", "a1:3", "b:2", "lone:1"}));
}

TEST_F(DagIteratorTest, BreadthFirstGoesLevelByLevel)
{
    MItDag it(MItDag::kBreadthFirst, MFn::kTransform);
    // Level 1 is group and lone, level 2 a and b, level 3 a1.
    EXPECT_EQ(walk(it), (std::vector<std::string>{"group", "lone", "a", "b", "a1"}));
}

TEST_F(DagIteratorTest, TheWorldComesFirstWithoutAFilter)
{
    MItDag it;
    EXPECT_TRUE(it.currentItem().hasFn(MFn::kWorld));
    EXPECT_EQ(it.depth(), 0u);
}

TEST_F(DagIteratorTest, PruneLeavesOutWhatIsBelow)
{
    MItDag it(MItDag::kDepthFirst, MFn::kTransform);
    // The pruned node itself is still listed; only a1 below it is missing.
    EXPECT_EQ(walk(it, false, "a"), (std::vector<std::string>{"group", "a", "b", "lone"}));
}

TEST_F(DagIteratorTest, ARootOfItsOwnAndShapesByFilter)
{
    melOk("polyCube -n box; parent box b;");
    MItDag it;
    ASSERT_TRUE(it.reset(dagtest::pathOf("b"), MItDag::kDepthFirst, MFn::kMesh));
    // The filter limits what is reported, not where the walk goes: boxShape is found through b and
    // box, which are not meshes.
    EXPECT_EQ(walk(it), (std::vector<std::string>{"boxShape"}));
    ASSERT_TRUE(it.reset(dagtest::pathOf("b"), MItDag::kBreadthFirst));
    // Depth starts again at 0 from the given root, not from the world.
    EXPECT_EQ(walk(it, true), (std::vector<std::string>{"b:0", "box:1", "boxShape:2"}));
    // A null root is refused and leaves the iterator done, so a loop on isDone visits nothing.
    EXPECT_EQ(it.reset(MObject(), MItDag::kDepthFirst), MStatus::kInvalidParameter);
    EXPECT_TRUE(it.isDone());
}

} // namespace
