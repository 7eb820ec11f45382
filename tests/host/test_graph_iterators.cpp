// MItDependencyGraph: the first match right after construction, failure when
// nothing matches, direction and traversal order.
#include <maya/MFnDependencyNode.h>
#include <maya/MItDependencyGraph.h>

#include "test_graph_support.h"

namespace {

using namespace graphtest;
using dvtest::melValue;
using Names = std::vector<std::string>;

// A root adder feeding two branches, each an adder followed by a transform. The mix of types lets
// a filter pick the leaves, and the equal depth of the branches makes depth-first and
// breadth-first orders differ.
class GraphIterators : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        //   root -> left -> leftLeaf (transform)
        //        -> right -> rightLeaf (transform)
        melValue("createNode graphAdder -n root; createNode graphAdder -n left; createNode graphAdder -n right");
        melValue("createNode transform -n leftLeaf; createNode transform -n rightLeaf");
        // left is connected before right, and the expected walks visit the branches in that order.
        melValue("connectAttr root.sum left.inA; connectAttr root.sum right.inA");
        melValue("connectAttr left.sum leftLeaf.tx; connectAttr right.sum rightLeaf.tx");
    }

    // Gathers the names an iterator yields, from the node it stands on after construction to its
    // end. The status is not passed on, so a walk without a match just returns an empty list; a
    // test that needs the status builds its own iterator.
    static Names walk(const char* rootName, MFn::Type filter, MItDependencyGraph::Direction direction,
                      MItDependencyGraph::Traversal traversal)
    {
        MStatus status;
        MItDependencyGraph it(nodeNamed(rootName), filter, direction, traversal, MItDependencyGraph::kNodeLevel, &status);
        Names names;
        for (; !it.isDone(); it.next()) names.push_back(MFnDependencyNode(it.thisNode()).name().asChar());
        return names;
    }
};

TEST_F(GraphIterators, TraversalsVisitEachNodeOnceInTheirOrder)
{
    using It = MItDependencyGraph;
    // Depth first finishes the left branch down to its leaf before it turns to the right.
    EXPECT_EQ(walk("root", MFn::kInvalid, It::kDownstream, It::kDepthFirst),
              (Names{"root", "left", "leftLeaf", "right", "rightLeaf"}));
    // Breadth first takes both adders before either leaf.
    EXPECT_EQ(walk("root", MFn::kInvalid, It::kDownstream, It::kBreadthFirst),
              (Names{"root", "left", "right", "leftLeaf", "rightLeaf"}));
    // Upstream follows only sources, so the left branch, which merely shares the root, is not
    // visited.
    EXPECT_EQ(walk("rightLeaf", MFn::kInvalid, It::kUpstream, It::kDepthFirst), (Names{"rightLeaf", "right", "root"}));
    // The filter limits what is reported, not where the walk goes: the leaves are found by passing
    // through adders that do not match.
    EXPECT_EQ(walk("root", MFn::kTransform, It::kDownstream, It::kDepthFirst), (Names{"leftLeaf", "rightLeaf"}));
}

TEST_F(GraphIterators, ThisNodeIsTheFirstMatchAndNoMatchFailsConstruction)
{
    MStatus status;
    MItDependencyGraph found(nodeNamed("root"), MFn::kTransform, MItDependencyGraph::kDownstream,
                             MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel, &status);
    EXPECT_TRUE(status);
    // No next() is called: the constructor has already moved past root and left, which are not
    // transforms.
    EXPECT_STREQ(MFnDependencyNode(found.thisNode()).name().asChar(), "leftLeaf");

    MItDependencyGraph self(nodeNamed("root"), MFn::kPluginDependNode, MItDependencyGraph::kDownstream,
                            MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel, &status);
    EXPECT_STREQ(MFnDependencyNode(self.thisNode()).name().asChar(), "root") << "the root counts";

    MItDependencyGraph none(nodeNamed("root"), MFn::kManip3D, MItDependencyGraph::kDownstream,
                            MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel, &status);
    EXPECT_EQ(status, MStatus::kFailure);
    EXPECT_TRUE(none.isDone());
    // At the end of a walk thisNode gives nothing that a function set could attach to, and the
    // function set's status shows it.
    MFnDependencyNode fn(none.thisNode(), &status);
    EXPECT_FALSE(status) << "no node to attach to";

    MItDependencyGraph nothing(MObject(), MFn::kInvalid, MItDependencyGraph::kDownstream,
                               MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel, &status);
    // A missing root is an error of the caller and has its own status, unlike the kFailure of a
    // valid root with no match.
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_TRUE(nothing.isDone());
}

// A node without connections (most selected objects) is the whole walk, either
// way: itself when it answers to the filter (its own type or a base of it), else
// nothing and a failed construction; once deleted, it is no root at all.
TEST_F(GraphIterators, ANodeWithoutConnectionsIsTheWholeWalk)
{
    melValue("createNode transform -n alone; createNode manip3D -n loneManip; createNode transform -n gone");
    // The handle is taken while the node exists, so the end of the test can start a walk from a
    // node that has since been deleted.
    const MObject gone = nodeNamed("gone");
    melValue("delete gone");
    using It = MItDependencyGraph;
    struct Case {
        const char* root;
        MFn::Type filter;
        It::Direction direction;
        Names expected;
    };
    // kDagNode matches as a base of the transform's type. The two empty lists are valid roots that
    // do not answer to the filter.
    const Case cases[] = {
        {"alone", MFn::kInvalid, It::kDownstream, {"alone"}},
        {"alone", MFn::kInvalid, It::kUpstream, {"alone"}},
        {"alone", MFn::kTransform, It::kDownstream, {"alone"}},
        {"alone", MFn::kDagNode, It::kDownstream, {"alone"}},
        {"alone", MFn::kManip3D, It::kDownstream, {}},
        {"loneManip", MFn::kManip3D, It::kDownstream, {"loneManip"}},
        {"loneManip", MFn::kTransform, It::kUpstream, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " " + std::to_string(c.filter));
        EXPECT_EQ(walk(c.root, c.filter, c.direction, It::kDepthFirst), c.expected);
        MStatus status;
        // A second iterator over the same walk, needed because walk() keeps its status to itself.
        It it(nodeNamed(c.root), c.filter, c.direction, It::kDepthFirst, It::kNodeLevel, &status);
        EXPECT_EQ(status, c.expected.empty() ? MStatus::kFailure : MStatus::kSuccess);
        EXPECT_TRUE(it.thisPlug().isNull()) << "a walk from a node reaches its root through no plug";
        // The root is remembered even when it does not match the filter and the walk is empty.
        EXPECT_EQ(it.rootNode(), nodeNamed(c.root));
    }
    MStatus status;
    It fromGone(gone, MFn::kInvalid, It::kDownstream, It::kDepthFirst, It::kNodeLevel, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_TRUE(fromGone.isDone());
}

TEST_F(GraphIterators, PlugLevelFollowsOnlyWhatThePlugAffects)
{
    // inB of left feeds nothing downstream of left but its own sum, which feeds leftLeaf.
    melValue("createNode transform -n sideLeaf; connectAttr root.sum sideLeaf.ty");
    MFnDependencyNode left(nodeNamed("left"));
    // Starting from a plug instead of a node: the walk goes through the outputs that inB affects,
    // here only left.sum.
    MItDependencyGraph fromInB(left.findPlug("inB"), MFn::kTransform);
    Names names;
    for (; !fromInB.isDone(); fromInB.next()) names.push_back(MFnDependencyNode(fromInB.thisNode()).name().asChar());
    // sideLeaf and rightLeaf hang on root, so finding either would mean that the walk had gone up
    // through left's inputs.
    EXPECT_EQ(names, Names{"leftLeaf"});
}

} // namespace
