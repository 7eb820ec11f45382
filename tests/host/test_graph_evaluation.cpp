// Dirty propagation and pull evaluation through small node types.
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include "core/Idle.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/nodes/TypeRegistry.h"
#include "test_graph_support.h"

namespace {

using namespace graphtest;
using dvtest::melValue;
using dvtest::runMel;

class GraphEvaluation : public GraphTest {};

// Reads through the API rather than getAttr, so a test can compare both routes. The name is split
// at its first dot into node and attribute. A read that fails is reported here and leaves -1 as
// the result.
float plugValue(const std::string& name)
{
    MFnDependencyNode fn(nodeNamed(name.substr(0, name.find('.'))));
    MStatus status;
    MPlug plug = fn.findPlug(name.substr(name.find('.') + 1).c_str(), &status);
    EXPECT_TRUE(status) << name;
    float value = -1.0f;
    EXPECT_TRUE(plug.getValue(value, MDGContext::fsNormal)) << name;
    return value;
}

TEST_F(GraphEvaluation, SettingAnInputDirtiesWhatItAffectsAndReadingComputesOnlyThen)
{
    melValue("createNode graphAdder -n add");
    melValue("setAttr add.inA 2; setAttr add.inB 3");
    // This has to be checked before the first read, since reading is what starts a compute.
    EXPECT_EQ(Adder::computes, 0) << "setting values computes nothing";
    EXPECT_FLOAT_EQ(plugValue("add.sum"), 5.0f);
    EXPECT_FLOAT_EQ(melValue("getAttr add.sum").asFloat(), 5.0f);
    // The two reads above came by different routes, API and MEL, yet share one compute of 2 + 3.
    EXPECT_EQ(Adder::computes, 1) << "a clean output is not computed again";
    melValue("setAttr add.inB 10");
    // 2 + 10, asked for by the short name of sum. The edit to inB made the clean output dirty
    // again, hence the second compute.
    EXPECT_FLOAT_EQ(melValue("getAttr add.sm").asFloat(), 12.0f);
    EXPECT_EQ(Adder::computes, 2);
}

TEST_F(GraphEvaluation, ChangesReachNodesDownstreamThroughConnections)
{
    melValue("createNode graphAdder -n first; createNode graphAdder -n second; createNode transform -n target");
    melValue("connectAttr first.sum second.inA; connectAttr second.sum target.tx");
    melValue("setAttr first.inA 1; setAttr first.inB 2; setAttr second.inB 4");
    // (1 + 2) + 4 = 7, pulled through two connections by reading the last plug.
    EXPECT_FLOAT_EQ(melValue("getAttr target.tx").asFloat(), 7.0f);
    melValue("setAttr first.inA 11");
    // Only the far end of the chain was edited: 11 + 2 = 13 reaches second.inA, and 13 + 4 = 17
    // reaches the target.
    EXPECT_FLOAT_EQ(melValue("getAttr target.tx").asFloat(), 17.0f);
    EXPECT_FLOAT_EQ(melValue("getAttr second.inA").asFloat(), 13.0f);
}

TEST_F(GraphEvaluation, AComputeThatLeavesItsPlugDirtyYieldsTheDataBlockValue)
{
    melValue("createNode graphStale -n stale; createNode graphAdder -n reader");
    MFnDependencyNode fn(nodeNamed("stale"));
    // The cast holds because the node was created as graphStale, whose user node is a Stale.
    auto* node = static_cast<Stale*>(fn.userNode());
    ASSERT_NE(node, nullptr);
    // What an output node does outside compute: write the data block, then mark it dirty.
    MDataBlock block = node->forceCache(MDGContext::fsNormal);
    // Writing the value and marking it clean leaves 7.5 in the data block; the dgdirty below then
    // makes the next read ask compute, which leaves the plug dirty. The value in the block has to
    // be used all the same.
    block.outputValue(Stale::out).set(7.5f);
    block.setClean(Stale::out);
    melValue("connectAttr stale.out reader.inA");
    melValue("dgdirty stale");
    EXPECT_FLOAT_EQ(melValue("getAttr reader.sum").asFloat(), 7.5f);
    // At least one, not exactly one: a plug that stays dirty may be asked for again.
    EXPECT_GE(Stale::computes, 1) << "the dirty output asked compute";
    // Asking again neither loops nor fails; the value stands.
    EXPECT_FLOAT_EQ(plugValue("stale.out"), 7.5f);
    EXPECT_FLOAT_EQ(plugValue("stale.out"), 7.5f);
}

TEST_F(GraphEvaluation, AFailingComputeYieldsTheStoredValueWithoutAnError)
{
    melValue("createNode graphFailing -n broken");
    // Setting the input makes the output dirty, so the read below does run the failing compute.
    melValue("setAttr broken.in 3");
    auto r = runMel("getAttr broken.out");
    ASSERT_TRUE(r.ok) << r.err;
    // The script sees an ordinary result: neither the command nor the error output shows that
    // compute failed.
    EXPECT_FLOAT_EQ(r.result.asFloat(), 4.5f) << "the default stays";
    EXPECT_EQ(r.err, "");
}

TEST_F(GraphEvaluation, DgdirtyMakesConnectedInputsPullAgainAtTheNextRefresh)
{
    melValue("createNode graphStale -n published; createNode transform -n follower");
    melValue("connectAttr published.out follower.ty");
    auto* node = static_cast<Stale*>(MFnDependencyNode(nodeNamed("published")).userNode());
    dvhost::scene::PlugRef ty = dvhost::scene::resolveSinglePlugName("follower.ty");
    // Both numbers are exact in float and double, so they can be compared without a tolerance. The
    // second round shows that a plug already pulled once is pulled again after a new dgdirty.
    for (float value : {2.0f, -3.25f}) {
        MDataBlock block = node->forceCache();
        block.outputValue(Stale::out).set(value);
        block.setClean(Stale::out);
        melValue("dgdirty published");
        // storedValue looks without evaluating. A getAttr here would pull the value itself and
        // hide whether the refresh did it.
        EXPECT_NE(dvhost::scene::toDouble(dvhost::scene::storedValue(ty)), value) << "nothing pulled before the refresh";
        dvhost::idle::runPass();
        // Read what the refresh stored, without evaluating again.
        EXPECT_DOUBLE_EQ(dvhost::scene::toDouble(dvhost::scene::storedValue(ty)), value);
    }
}

// The refresh pulls the connected inputs of DAG nodes that changed since the last
// one, once, and leaves the rest alone: an unchanged scene computes nothing.
TEST_F(GraphEvaluation, TheRefreshPullsWhatChangedOnce)
{
    melValue("createNode graphAdder -n near; createNode graphAdder -n far; createNode transform -n a;"
             "createNode transform -n b; connectAttr near.sum a.tx; connectAttr far.sum b.tx;");
    // The first pass pulls the newly made connections; the count is taken after it, so what
    // settling costs does not matter.
    dvhost::idle::runPass();
    const int settled = Adder::computes;
    dvhost::idle::runPass();
    EXPECT_EQ(Adder::computes, settled) << "nothing changed, nothing computed";
    melValue("setAttr near.inA 4");
    dvhost::idle::runPass();
    // near computes once; far feeds a transform too, but nothing above it changed.
    EXPECT_EQ(Adder::computes, settled + 1) << "only the changed chain computes";
    EXPECT_DOUBLE_EQ(dvhost::scene::toDouble(dvhost::scene::storedValue(dvhost::scene::resolveSinglePlugName("a.tx"))), 4.0);
    // Also removes a node that an earlier refresh served, so the next pass has to work without b.
    melValue("setAttr near.inA 5; setAttr near.inB 1; delete b");
    dvhost::idle::runPass();
    // Only near adds to the count, once for both of its edits: 5 + 1 = 6.
    EXPECT_EQ(Adder::computes, settled + 2) << "two edits, one pull";
    EXPECT_DOUBLE_EQ(dvhost::scene::toDouble(dvhost::scene::storedValue(dvhost::scene::resolveSinglePlugName("a.tx"))), 6.0);
}

TEST_F(GraphEvaluation, CompoundConnectionsCarryEveryChild)
{
    melValue("createNode graphWatcher -n w; createNode transform -n t");
    melValue("setAttr w.v -type float3 1 2 3");
    // One connection between the parents has to carry all three children.
    melValue("connectAttr w.vecOut t.translate");
    EXPECT_EQ(melValue("getAttr t.t").asFloatArray(), (std::vector<double>{1, 2, 3}));
    // Changing a single child at the source must make the whole target compound read anew, with
    // its neighbours 1 and 3 kept.
    melValue("setAttr w.vecY 5");
    EXPECT_EQ(melValue("getAttr t.t").asFloatArray(), (std::vector<double>{1, 5, 3}));
}

TEST_F(GraphEvaluation, ArrayElementsAndRangesReadAndWrite)
{
    melValue("createNode graphArray -n arr");
    // Three elements of three children each use up the nine numbers in order, so pts[1] gets 4 5
    // 6.
    melValue("setAttr arr.pts[0:2] 1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(melValue("getAttr arr.pts[1]").asFloatArray(), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(melValue("getAttr -size arr.pts").asInt(), 3);
    EXPECT_DOUBLE_EQ(melValue("getAttr arr.pts[2].pz").asFloat(), 9.0);
    // Writing to one child of an element that is not there yet creates the element, with its other
    // children at 0. pt is the short name of pts.
    melValue("setAttr arr.pt[7].py -2.5");
    EXPECT_EQ(melValue("getAttr arr.pts[7]").asFloatArray(), (std::vector<double>{0, -2.5, 0}));
    melValue("setAttr arr.label -type \"string\" \"a b\"");
    EXPECT_EQ(melValue("getAttr arr.label").asString(), "a b");
    // Sixteen numbers row by row, with the translation 5 6 7 in the last row.
    melValue("setAttr arr.xform -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1");
    EXPECT_EQ(melValue("getAttr arr.xf").asFloatArray(),
              (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}));

    MFnDependencyNode fn(nodeNamed("arr"));
    MPlug whole = fn.findPlug("pts");
    EXPECT_TRUE(whole.isArray());
    // The array is sparse: elements 0, 1, 2 and 7 exist, and the gap between them is not counted.
    EXPECT_EQ(whole.numElements(), 4u);
    // The physical index counts existing elements, so the fourth one, at 3, is the element with
    // logical index 7.
    EXPECT_EQ(whole.elementByPhysicalIndex(3).logicalIndex(), 7u);
    double y = 0;
    EXPECT_TRUE(whole.elementByLogicalIndex(7).child(1).getValue(y));
    EXPECT_DOUBLE_EQ(y, -2.5);
}

} // namespace

namespace {

// A chain far longer than the stack could hold by recursion: each adder adds 1 to
// what the one before it sums, so the last sums the chain's length plus the first
// input. Built through the scene's API (no MEL) so that it takes little time.
TEST_F(GraphEvaluation, AHundredThousandLongChainEvaluatesAndTearsDown)
{
    constexpr int kLength = 100000;
    using namespace dvhost::scene;
    Scene& scene = Scene::instance();
    const NodeType* adder = TypeRegistry::instance().find("graphAdder");
    ASSERT_NE(adder, nullptr);
    // The attributes are looked up once, outside the loop, and each node turns them into its own
    // plugs.
    const Attribute* inA = adder->findAttribute("inA");
    const Attribute* inB = adder->findAttribute("inB");
    const Attribute* sum = adder->findAttribute("sum");
    NodePtr previous;
    NodePtr first;
    for (int i = 0; i < kLength; ++i) {
        NodePtr node = scene.createNode("graphAdder");
        // With 1 on each inB and 0 on the first inA, the sums run 1, 2, 3 and so on up to kLength
        // at the last node.
        setValue(node->plug(*inB), 1.0f);
        if (previous) connect(previous->plug(*sum), node->plug(*inA));
        else first = node;
        previous = node;
    }
    EXPECT_FLOAT_EQ(toDouble(getValue(previous->plug(*sum))), float(kLength));
    // The edit is at one end and the read at the other, so both the dirtying and the evaluation
    // have to cross all 100000 nodes. Totals this small are whole numbers that a float holds
    // exactly.
    setValue(first->plug(*inA), 5.0f);
    EXPECT_FLOAT_EQ(toDouble(getValue(previous->plug(*sum))), float(kLength + 5));
    // Two full evaluations, one after building and one after the edit. Any compute during building
    // or connecting would push the count above this.
    EXPECT_EQ(Adder::computes, 2 * kLength) << "each adder computes once per change";
    // Dirty again, then torn down: breaking each connection keeps the value it carried.
    setValue(first->plug(*inA), 7.0f);
    // The test lets go of its own references to both ends before the scene is cleared.
    previous.reset();
    first.reset();
    scene.newScene();
    EXPECT_EQ(scene.nodesOfType("graphAdder").size(), 0u);
}

} // namespace
