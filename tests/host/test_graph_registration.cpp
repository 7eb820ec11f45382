// Node types registered the way plug-ins do, node creation, names, and handles
// that outlive their nodes.
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>

#include <functional>

#include "api/HandleAccess.h"
#include "test_graph_support.h"

namespace {

using namespace graphtest;
using dvhost::scene::PluginTypeSpec;
using dvhost::scene::TypeRegistry;
using dvtest::melValue;
using dvtest::runMel;

class GraphRegistration : public GraphTest {};

// The initializer under test; registration calls it through a plain function.
std::function<MStatus()> g_initializer;
// A function pointer cannot carry captures, so the lambda is kept in g_initializer and called from
// here. The tests' lambdas capture locals by reference, so this may run only while registerType is
// on the stack.
MStatus runInitializer() { return g_initializer(); }
void* noNode() { return nullptr; }
void* anyNode() { return new MPxNode; }

// Returns the registry's answer and leaves its message in error. Printed messages are swallowed,
// so refusals the tests expect do not clutter the output.
bool registerType(const std::string& name, unsigned id, std::function<MStatus()> initializer, std::string& error,
                  void* (*creator)() = anyNode)
{
    // Must be set before addPlugin, which runs the initializer before it returns.
    g_initializer = std::move(initializer);
    dvhost::messages::Capture quiet;
    return TypeRegistry::instance().addPlugin({name, id, creator, runInitializer, MPxNode::kDependNode, "", nullptr}, &error);
}

TEST_F(GraphRegistration, TheInitializerRunsInsideTheRegistrationAndOnlyThereAttributesAreAdded)
{
    // Starts out false, so an initializer that never ran fails the check below as well.
    bool inside = false;
    MObject level;
    std::string error;
    ASSERT_TRUE(registerType("graphInitOrder", 0x7f101, [&] {
        inside = TypeRegistry::instance().initializing() != nullptr;
        level = makeFloat("level", "lv", false, 2.0);
        return MPxNode::addAttribute(level);
    }, error)) << error;
    EXPECT_TRUE(inside);
    // Opened after the registration, so it holds only the messages of the late calls.
    dvhost::messages::Capture capture;
    EXPECT_EQ(MPxNode::addAttribute(makeFloat("late", "lt", false)), MStatus::kFailure);
    // level was properly added to the type, so only the moment of the call can be the reason for
    // refusal. That gives kFailure, whereas a wrong argument inside an initializer gives
    // kInvalidParameter.
    EXPECT_EQ(MPxNode::attributeAffects(level, level), MStatus::kFailure);
    EXPECT_TRUE(contains(capture.err(), "only while a node type's initializer runs")) << capture.err();
    EXPECT_FLOAT_EQ(melValue("createNode graphInitOrder; getAttr graphInitOrder1.level").asFloat(), 2.0f);
}

TEST_F(GraphRegistration, AFailingInitializerLeavesNothingRegistered)
{
    struct Case {
        const char* what;
        std::function<MStatus()> initializer;
        MStatus::MStatusCode expected;
    };
    const Case cases[] = {
        {"an attribute added twice",
         [] {
             // The same object is added twice; only the status of the second call is returned and
             // judged.
             MObject a = makeFloat("twice", "tw", false);
             MPxNode::addAttribute(a);
             return MPxNode::addAttribute(a);
         },
         MStatus::kInvalidParameter},
        {"two attributes of one name",
         [] {
             // The short names differ, so the clash is in the long name alone.
             MPxNode::addAttribute(makeFloat("same", "s1", false));
             return MPxNode::addAttribute(makeFloat("same", "s2", false));
         },
         MStatus::kInvalidParameter},
        {"affects on an attribute not added",
         [] {
             // One side of the relation is valid, which leaves the loose attribute as the cause of
             // the failure.
             MObject added = makeFloat("added", "ad", false);
             MPxNode::addAttribute(added);
             return MPxNode::attributeAffects(added, makeFloat("loose", "lo", true));
         },
         MStatus::kInvalidParameter},
        {"something that is not an attribute", [] { return MPxNode::addAttribute(MObject()); }, MStatus::kInvalidParameter},
        {"an initializer reporting failure", [] { return MStatus(MStatus::kFailure); }, MStatus::kFailure},
    };
    unsigned id = 0x7f200;
    for (const Case& c : cases) {
        MStatus seen;
        std::string error;
        // The wrapper records the initializer's status on its way to the registry, which itself
        // answers only true or false. Each case takes a new id, from 0x7f201 on, but the same
        // name: a type left behind by one case would make the next fail as already registered, and
        // the error check below would notice.
        EXPECT_FALSE(registerType("graphBroken", ++id, [&] { return seen = c.initializer(); }, error)) << c.what;
        EXPECT_EQ(seen, c.expected) << c.what;
        EXPECT_TRUE(contains(error, "initializer of node type \"graphBroken\" failed")) << error;
        EXPECT_EQ(TypeRegistry::instance().find("graphBroken"), nullptr) << c.what;
        // Looked up by id as well as by name, since a failed type must leave neither of them
        // taken.
        EXPECT_EQ(TypeRegistry::instance().findById(id), nullptr) << c.what;
    }
}

TEST_F(GraphRegistration, TakenNamesAndIdsAreRefused)
{
    std::string error;
    // The initializers here all succeed, so each refusal comes from the name or the id. This one
    // pairs a taken name with a new id, the next a new name with the id of graphAdder.
    EXPECT_FALSE(registerType("graphAdder", 0x7f300, [] { return MStatus(MStatus::kSuccess); }, error));
    EXPECT_TRUE(contains(error, "node type \"graphAdder\" is already registered")) << error;
    EXPECT_FALSE(registerType("graphOther", 0x7f001, [] { return MStatus(MStatus::kSuccess); }, error));
    EXPECT_TRUE(contains(error, "already in use by \"graphAdder\"")) << error;
    EXPECT_FALSE(registerType("transform", 0x7f301, [] { return MStatus(MStatus::kSuccess); }, error));
    EXPECT_FALSE(registerType("bad name", 0x7f302, [] { return MStatus(MStatus::kSuccess); }, error));
    EXPECT_TRUE(contains(error, "not a valid node type name")) << error;
}

TEST_F(GraphRegistration, ACreatorThatMakesNoNodeFailsCreateNode)
{
    std::string error;
    // Registration succeeds with this creator; that it returns no node shows only when createNode
    // calls it.
    ASSERT_TRUE(registerType("graphNoCreate", 0x7f400, [] { return MStatus(MStatus::kSuccess); }, error, noNode)) << error;
    size_t before = dvhost::scene::Scene::instance().nodes().size();
    auto r = runMel("createNode graphNoCreate");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "// Error: line 1: createNode: the creator of node type \"graphNoCreate\" returned no node"))
        << r.err;
    // The count is back at its earlier value, so no half-made node stays in the scene.
    EXPECT_EQ(dvhost::scene::Scene::instance().nodes().size(), before);
}

TEST_F(GraphRegistration, NamesAreUniqueAndChecked)
{
    EXPECT_EQ(melValue("createNode graphAdder").asString(), "graphAdder1");
    EXPECT_EQ(melValue("createNode graphAdder").asString(), "graphAdder2");
    EXPECT_EQ(melValue("createNode graphAdder -n ball").asString(), "ball");
    EXPECT_EQ(melValue("createNode graphAdder -n ball").asString(), "ball1");
    // ball1 is taken, so counting goes on from its own number and gives ball2. The rename below
    // follows the same rule: graphAdder1 and graphAdder2 exist, so the node becomes graphAdder3.
    EXPECT_EQ(melValue("createNode graphAdder -n ball1").asString(), "ball2");
    EXPECT_EQ(melValue("rename ball2 graphAdder1").asString(), "graphAdder3");
    for (const char* bad : {"1ball", "a-b", "a.b", "x|y"}) {
        auto r = runMel(std::string("createNode graphAdder -n \"") + bad + "\"");
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_TRUE(contains(r.err, "is not a valid node name")) << r.err;
        // rename has to refuse the same names as createNode.
        r = runMel(std::string("rename ball \"") + bad + "\"");
        EXPECT_FALSE(r.ok) << bad;
    }
    EXPECT_NE(dvhost::objectOf(nodeNamed("ball")), nullptr) << "a refused rename keeps the name";
}

// A name in use takes the first free number from its own trailing number on (from
// 1 without one); numbers freed by delete or rename are free again. The expected
// names follow that rule by hand, step after step.
TEST_F(GraphRegistration, TakenNamesCountOnFromTheFirstFreeNumber)
{
    struct Step {
        const char* mel;
        // The result of the last command in mel, which is the name the node really got.
        const char* name;
    };
    const Step steps[] = {
        {"createNode graphAdder -n pot", "pot"},
        {"createNode graphAdder -n pot", "pot1"},
        {"createNode graphAdder -n pot", "pot2"},
        {"createNode graphAdder -n pot5", "pot5"},
        {"createNode graphAdder -n pot", "pot3"},
        {"createNode graphAdder -n pot", "pot4"},
        {"createNode graphAdder -n pot", "pot6"},
        {"delete pot2; createNode graphAdder -n pot", "pot2"},
        {"rename pot4 jar; createNode graphAdder -n pot1", "pot4"},
        {"createNode graphAdder -n pot5", "pot7"},
        {"createNode graphAdder -n pot007", "pot007"},
        {"createNode graphAdder -n pot007", "pot8"},
        {"createNode graphAdder -n jar", "jar1"},
        {"delete jar; createNode graphAdder -n jar1", "jar2"},
        {"createNode graphAdder -n jar", "jar"},
    };
    // All steps share one scene, so their order matters. With pot, pot1, pot2 and pot5 present,
    // three more requests for pot give pot3, pot4 and, past the taken pot5, pot6. pot007 is free
    // and kept as written; asked for again it counts from 7, finds pot7 taken and gives pot8,
    // without the zeros.
    for (const Step& step : steps) EXPECT_EQ(melValue(step.mel).asString(), step.name) << step.mel;
}

TEST_F(GraphRegistration, HandlesOfADeletedNodeFailSafely)
{
    melValue("createNode graphWatcher -n doomed");
    MObject node = nodeNamed("doomed");
    MFnDependencyNode attached(node);
    // Both the function set and the plug are obtained while the node lives; the checks at the end
    // use these old handles and not new ones.
    MPlug plug = attached.findPlug("in");
    ASSERT_FALSE(plug.isNull());
    melValue("delete doomed");
    EXPECT_EQ(Watcher::destroyed, 0) << "the plug-in's object waits while undo can bring the node back";
    melValue("undo");
    EXPECT_EQ(dvhost::objectOf(nodeNamed("doomed")), dvhost::objectOf(node)) << "undo brings back the same node";
    EXPECT_EQ(attached.userNode(), MFnDependencyNode(nodeNamed("doomed")).userNode());
    // redo deletes the node again, and flushUndo then drops the undo entry that was keeping it.
    melValue("redo; flushUndo");
    EXPECT_EQ(Watcher::destroyed, 1) << "once no undo can bring it back, the plug-in's object goes";
    // A handle does not become null when its node goes, so isNull cannot tell whether the node is
    // still there; the status of a call can.
    EXPECT_FALSE(node.isNull());
    MStatus status;
    MFnDependencyNode late(node, &status);
    EXPECT_FALSE(status);
    // A function set attached earlier fails call by call, just as a new one fails to attach.
    attached.name(&status);
    EXPECT_EQ(status, MStatus::kFailure);
    EXPECT_EQ(attached.userNode(&status), nullptr);
    float value = 0;
    EXPECT_EQ(plug.getValue(value), MStatus::kFailure);
    EXPECT_EQ(plug.setValue(1.0f), MStatus::kFailure);
    MPlugArray plugs;
    // No connections would also return false, so the status is what tells a dead node from an
    // unconnected plug.
    EXPECT_FALSE(plug.connectedTo(plugs, true, true, &status));
    EXPECT_EQ(status, MStatus::kFailure);
}

} // namespace
