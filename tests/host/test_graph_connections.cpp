// Connections: the writable rule, cycles, replacing inputs, connection callbacks.
#include <maya/MFnDependencyNode.h>
#include <maya/MPlugArray.h>

#include "test_graph_support.h"

namespace {

using namespace graphtest;
using dvtest::melValue;
using dvtest::runMel;
using Names = std::vector<std::string>;

// Adds nothing to GraphTest; each test creates the nodes it connects.
class GraphConnections : public GraphTest {};

TEST_F(GraphConnections, RefusedConnectionsNameThePlugsAndChangeNothing)
{
    melValue("createNode graphAdder -n a; createNode graphAdder -n b; createNode graphArray -n arr");
    // The one connection in the scene. Several cases collide with it, and it has to be the only
    // one left at the end.
    melValue("connectAttr a.sum b.inA");
    // Every listed part must occur in the error, in whatever order; the exact wording between them
    // is left open.
    struct Case {
        const char* text;
        std::vector<const char*> named;
    };
    // Two cases close a loop. b.sum to a.inA would run a.sum, b.inA, b.sum, a.inA and back to
    // a.sum; a.sum to a.inB is a loop inside one node, because inB goes into sum. The refusal of
    // an occupied input must also mention -f, the flag that would replace it.
    const Case cases[] = {
        {"connectAttr b.inB a.sum", {"\"a.sum\" is not writable"}},
        {"connectAttr b.sum a.inA", {"\"b.sum\"", "\"a.inA\"", "cycle"}},
        {"connectAttr a.sum a.inB", {"\"a.sum\"", "\"a.inB\"", "cycle"}},
        {"connectAttr a.inA a.inA", {"cannot feed itself"}},
        {"connectAttr a.inB b.inA", {"already has an incoming connection from \"a.sum\"", "-f"}},
        {"connectAttr a.sum b.inA", {"already connected"}},
        {"connectAttr arr.label a.inA", {"different kinds"}},
        {"connectAttr a.nothing b.inB", {"no attribute \"nothing\""}},
        {"connectAttr ghost.x b.inB", {"No object matches name: ghost"}},
    };
    for (const Case& c : cases) {
        auto r = runMel(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(contains(r.err, "// Error: line 1: connectAttr: ")) << r.err;
        for (const char* part : c.named) EXPECT_TRUE(contains(r.err, part)) << c.text << "\n" << r.err;
    }
    // With -c 1 and -p 1 the list holds pairs, the node's own plug followed by the other end. Two
    // strings therefore mean exactly one connection.
    EXPECT_EQ(melValue("listConnections -p 1 -c 1 a").asStringArray(), (Names{"a.sum", "b.inA"}));
    EXPECT_EQ(melValue("listConnections b").asStringArray(), Names{"a"});
}

TEST_F(GraphConnections, ForceReplacesTheInputAndUndoBringsTheOldOneBack)
{
    melValue("createNode graphAdder -n a; createNode graphAdder -n b; createNode graphAdder -n c");
    melValue("connectAttr a.sum c.inA");
    // Without -f this would be refused, as c.inA already has a source. Dropping a.sum and joining
    // b.sum is a single command, so one undo must reverse both.
    melValue("connectAttr -f b.sum c.inA");
    EXPECT_EQ(melValue("listConnections -s 1 -d 0 c").asStringArray(), Names{"b"});
    melValue("undo");
    EXPECT_EQ(melValue("listConnections -s 1 -d 0 c").asStringArray(), Names{"a"});
    melValue("redo");
    EXPECT_EQ(melValue("listConnections -s 1 -d 0 -p 1 c").asStringArray(), Names{"b.sum"});
}

TEST_F(GraphConnections, ConnectionMadeAndBrokenTellBothEnds)
{
    melValue("createNode graphWatcher -n src; createNode graphWatcher -n dst");
    melValue("connectAttr src.out dst.in");
    melValue("disconnectAttr src.out dst.in");
    // Each event is reported twice, first from the source's end and then from the destination's,
    // and each line puts the reporting end's plug first.
    EXPECT_EQ(Watcher::log, (Names{"made src.out dst.in src", "made dst.in src.out dst", "broken src.out dst.in src",
                                   "broken dst.in src.out dst"}));
    Watcher::log.clear();
    melValue("connectAttr src.out dst.in; delete src");
    // Two lines for making the connection and two for breaking it: deleting a node tells its
    // neighbours just as disconnectAttr does.
    EXPECT_EQ(Watcher::log.size(), 4u);
    EXPECT_EQ(Watcher::log.back(), "broken dst.in src.out dst");
}

TEST_F(GraphConnections, DisconnectingKeepsTheLastValue)
{
    melValue("createNode graphAdder -n a; createNode transform -n t");
    // The test reads nothing between this and the disconnection, so breaking the connection has to
    // bring the current 4 + 0 over by itself; otherwise t.tx would keep an outdated value.
    melValue("connectAttr a.sum t.tx; setAttr a.inA 4");
    melValue("disconnectAttr a.sum t.tx");
    EXPECT_FLOAT_EQ(melValue("getAttr t.tx").asFloat(), 4.0f);
    // The second attempt finds no connection and must say so instead of passing quietly.
    auto r = runMel("disconnectAttr a.sum t.tx");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "\"a.sum\" is not connected to \"t.translateX\"")) << r.err;
}

TEST_F(GraphConnections, PlugsReportTheirConnectionsInTheOrderMade)
{
    melValue("createNode graphAdder -n hub; createNode graphAdder -n in1; createNode transform -n out1");
    // The order matters: sum is connected first, inB second and sum once more last. tz is joined
    // before tx, so order of making can be told from attribute order.
    melValue("connectAttr hub.sum out1.tz; connectAttr in1.sum hub.inB; connectAttr hub.sum out1.tx");
    MFnDependencyNode fn(nodeNamed("hub"));
    MPlugArray plugs;
    ASSERT_TRUE(fn.getConnections(plugs));
    // sum has two connections but is listed once, at the place of its first.
    ASSERT_EQ(plugs.length(), 2u);
    EXPECT_TRUE(plugs[0] == Adder::sum);
    EXPECT_TRUE(plugs[1] == Adder::inB);
    MPlugArray others;
    // The flags ask for plugs that feed this one and for plugs that this one feeds, in that order.
    EXPECT_TRUE(plugs[0].connectedTo(others, false, true));
    ASSERT_EQ(others.length(), 2u);
    EXPECT_STREQ(others[0].name().asChar(), "out1.translateZ");
    EXPECT_STREQ(others[1].name().asChar(), "out1.translateX");
    EXPECT_TRUE(plugs[1].connectedTo(others, true, false));
    ASSERT_EQ(others.length(), 1u);
    MFnDependencyNode feeder(others[0].node());
    EXPECT_STREQ(feeder.name().asChar(), "in1");
    // A search that finds nothing returns false and also empties the array, which still held
    // in1.sum from the call before.
    EXPECT_FALSE(plugs[1].connectedTo(others, false, true)) << "inB feeds nothing";
    EXPECT_EQ(others.length(), 0u);
}

} // namespace
