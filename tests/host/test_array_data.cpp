// MArrayDataHandle and MArrayDataBuilder over an array attribute of a node's
// data block: walking the elements by position and logical index, and building
// a new set of elements that replaces the old one only when set.
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>

#include "test_graph_support.h"
#include "api/HandleAccess.h"

namespace {

using dvtest::runMel;
using graphtest::ArrayNode;
using graphtest::nodeNamed;

class ArrayDataTest : public graphtest::GraphTest {
protected:
    // A graphArray node with pts elements at the given logical indices, element i
    // holding (i, 10 i, 0).
    MDataBlock blockWith(std::initializer_list<unsigned> indices)
    {
        std::string text = "createNode graphArray -n arr;";
        for (unsigned i : indices)
            text += "setAttr arr.pts[" + std::to_string(i) + "] " + std::to_string(i) + " " + std::to_string(10 * i) + " 0;";
        EXPECT_TRUE(runMel(text).ok);
        return dvhost::dataBlockOf(dvhost::objectOf(nodeNamed("arr")));
    }
};

TEST_F(ArrayDataTest, ElementsAreWalkedInLogicalOrderAndJumpsThatMissChangeNothing)
{
    MDataBlock block = blockWith({7, 2, 4});
    MStatus status;
    MArrayDataHandle pts = block.inputArrayValue(ArrayNode::pts, &status);
    ASSERT_EQ(status, MStatus::kSuccess);
    ASSERT_EQ(pts.elementCount(), 3u);

    std::vector<unsigned> order;
    double xs = 0.0;
    do {
        order.push_back(pts.elementIndex());
        xs += pts.inputValue().asDouble3()[0];
    } while (pts.next() == MStatus::kSuccess);
    EXPECT_EQ(order, (std::vector<unsigned>{2, 4, 7}));
    EXPECT_DOUBLE_EQ(xs, 2.0 + 4.0 + 7.0);
    // Past the last element there is no current one.
    EXPECT_EQ(pts.next(), MStatus::kFailure);
    pts.inputValue(&status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);

    ASSERT_EQ(pts.jumpToArrayElement(1), MStatus::kSuccess);
    EXPECT_EQ(pts.elementIndex(), 4u);
    ASSERT_EQ(pts.jumpToElement(7), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(pts.outputValue().asDouble3()[1], 70.0);
    // Missing elements: the current one stays.
    EXPECT_EQ(pts.jumpToElement(3), MStatus::kInvalidParameter);
    EXPECT_EQ(pts.jumpToArrayElement(3), MStatus::kInvalidParameter);
    EXPECT_EQ(pts.elementIndex(), 7u);
}

TEST_F(ArrayDataTest, AnEmptyArrayHasNoCurrentElement)
{
    MDataBlock block = blockWith({});
    MArrayDataHandle pts = block.inputArrayValue(ArrayNode::pts);
    MStatus status;
    EXPECT_EQ(pts.elementCount(&status), 0u);
    EXPECT_EQ(status, MStatus::kSuccess);
    pts.elementIndex(&status);
    EXPECT_EQ(status, MStatus::kFailure);
    EXPECT_EQ(pts.next(), MStatus::kFailure);
    EXPECT_EQ(pts.jumpToArrayElement(0), MStatus::kInvalidParameter);
    EXPECT_TRUE(pts.inputValue().isNull());
    // Not an array: refused.
    block.inputArrayValue(ArrayNode::label, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
}

TEST_F(ArrayDataTest, ABuilderChangesTheArrayOnlyWhenSet)
{
    MDataBlock block = blockWith({1, 3});
    MArrayDataHandle pts = block.outputArrayValue(ArrayNode::pts);
    MArrayDataBuilder builder = pts.builder();
    ASSERT_EQ(builder.elementCount(), 2u);
    // An element it has keeps its value; a new one starts at the defaults.
    EXPECT_DOUBLE_EQ(builder.addElement(3).asDouble3()[1], 30.0);
    builder.addElement(3).set(-1.0, -2.0, -3.0);
    EXPECT_DOUBLE_EQ(builder.addElement(9).asDouble3()[0], 0.0);
    builder.addLast().set(5.0, 0.0, 0.0); // after 9: element 10
    EXPECT_EQ(builder.removeElement(1), MStatus::kSuccess);
    EXPECT_EQ(builder.removeElement(1), MStatus::kInvalidParameter);
    EXPECT_EQ(builder.elementCount(), 3u);
    // Until set, the array is as it was.
    EXPECT_EQ(pts.elementCount(), 2u);
    EXPECT_DOUBLE_EQ(dvtest::melValue("getAttr arr.pts[3].px").asFloat(), 3.0);

    ASSERT_EQ(pts.set(builder), MStatus::kSuccess);
    std::vector<unsigned> indices;
    do indices.push_back(pts.elementIndex());
    while (pts.next() == MStatus::kSuccess);
    EXPECT_EQ(indices, (std::vector<unsigned>{3, 9, 10}));
    EXPECT_DOUBLE_EQ(dvtest::melValue("getAttr arr.pts[3].px").asFloat(), -1.0);
    EXPECT_DOUBLE_EQ(dvtest::melValue("getAttr arr.pts[10].px").asFloat(), 5.0);
    EXPECT_EQ(dvtest::melValue("getAttr -size arr.pts").asInt(), 3);

    // A builder of another node's array is refused.
    runMel("createNode graphArray -n other");
    MDataBlock otherBlock = dvhost::dataBlockOf(dvhost::objectOf(nodeNamed("other")));
    MArrayDataBuilder foreign(&otherBlock, ArrayNode::pts, 0);
    EXPECT_EQ(pts.set(foreign), MStatus::kInvalidParameter);
    MStatus status;
    MArrayDataBuilder(&otherBlock, ArrayNode::label, 0, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
}

} // namespace
