// Plug-in node code that throws: the exception stops at the host's boundary,
// is reported naming the node or plug it was called for, and the host goes on
// as it does when that code reports a failure.

#include <functional>
#include <stdexcept>

#include "core/Idle.h"
#include "scene/files/SceneFile.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "test_graph_support.h"

using namespace graphtest;
using dvtest::melValue;
using dvtest::runMel;

namespace {

// in -> out (out = 2 * in, default 4.5). The override named by `throwing` throws
// "<name> broke"; with `throwAnything` it throws something that is no std::exception.
struct Throwing : MPxNode {
    // The attributes belong to the node type and not to one node, so they are static: initialize
    // fills them once and compute of each node compares and addresses plugs through them.
    static inline MObject in, out;
    // Selects the one override that throws. raise compares whole names, so arming "compute" leaves
    // creator, postConstructor and the rest working.
    static inline std::string throwing;
    static inline bool throwAnything = false;

    // Does nothing unless the calling override is the armed one. The text it throws, "compute
    // broke" for instance, comes back word for word in the errors the tests compare.
    static void raise(const char* what)
    {
        if (throwing != what) return;
        if (throwAnything) throw 7;
        throw std::runtime_error(std::string(what) + " broke");
    }
    static void* creator()
    {
        // Stands before the allocation, so a throwing creator has made no object that would leak.
        raise("creator");
        return new Throwing;
    }
    static MStatus initialize()
    {
        in = makeFloat("in", "i", false);
        // The default 4.5 differs from the results a working compute gives for the tests' inputs
        // (3 gives 6, 3.5 gives 7), so reading 4.5 shows that no computed value was stored.
        out = makeFloat("out", "o", true, 4.5);
        addAttribute(in);
        addAttribute(out);
        // Comes after both addAttribute calls, because an affects relation on an attribute not yet
        // added is refused.
        return attributeAffects(in, out);
    }
    void postConstructor() override { raise("postConstructor"); }
    MStatus compute(const MPlug& plug, MDataBlock& data) override
    {
        if (plug != out) return MStatus::kUnknownParameter;
        // Throws before the output is written or set clean, so the data block still holds what it
        // held before the call.
        raise("compute");
        data.outputValue(out).set(2.0f * data.inputValue(in).asFloat());
        data.setClean(out);
        return MStatus::kSuccess;
    }
    MStatus legalConnection(const MPlug&, const MPlug&, bool, bool& isLegal) const override
    {
        // Throws before isLegal is set, so the caller gets no answer from the node, not even a
        // partial one.
        raise("legalConnection");
        isLegal = true;
        return MStatus::kSuccess;
    }
    MStatus connectionMade(const MPlug&, const MPlug&, bool) override
    {
        raise("connectionMade");
        return MStatus::kSuccess;
    }
    MStatus connectionBroken(const MPlug&, const MPlug&, bool) override
    {
        raise("connectionBroken");
        return MStatus::kSuccess;
    }
    MStatus shouldSave(const MPlug&, bool& isSaving) override
    {
        // As in legalConnection, the throw comes before the answer is written.
        raise("shouldSave");
        isSaving = true;
        return MStatus::kSuccess;
    }
};

// Varies just the name, id and initializer; the creator is shared. The initializer is a plain
// function pointer, so a lambda passed here must not capture.
dvhost::scene::PluginTypeSpec throwingSpec(const char* name, unsigned id, MStatus (*initialize)())
{
    return {name, id, Throwing::creator, initialize, MPxNode::kDependNode, "", nullptr};
}

class GraphPluginThrows : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        // SetUp runs for each test, but a second registration under the same name would be
        // refused. The static initializer therefore registers the type once per process.
        static bool registered = [] {
            std::string error;
            // EXPECT and not ASSERT, since a failed ASSERT returns without a value and this lambda
            // returns bool.
            EXPECT_TRUE(dvhost::scene::TypeRegistry::instance().addPlugin(
                throwingSpec("graphThrowing", 0x7f0a1, Throwing::initialize), &error))
                << error;
            return true;
        }();
        (void)registered;
        Throwing::throwing.clear();
        Throwing::throwAnything = false;
    }
    void TearDown() override
    {
        // Disarmed before the base class tears down, so that nothing it does to the remaining
        // nodes can throw.
        Throwing::throwing.clear();
        Throwing::throwAnything = false;
        GraphTest::TearDown();
    }
};

bool connected(const char* source, const char* destination)
{
    // A destination without a source gives a null plug, which counts as not connected. Otherwise
    // the names of the resolved plugs are compared, not the strings passed in.
    dvhost::scene::PlugRef input = dvhost::scene::sourceOf(dvhost::scene::resolveSinglePlugName(destination));
    return !input.isNull() && input.name() == dvhost::scene::resolveSinglePlugName(source).name();
}

// Counts matches that do not overlap, as the search resumes behind each one: "aa" occurs twice in
// "aaaa". The part must not be empty, or the search would never advance.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

} // namespace

TEST_F(GraphPluginThrows, AThrowingOverrideIsReportedNamingItsPlugAndTheCallGoesOnAsIfItFailed)
{
    struct Case {
        const char* override;
        const char* before; // run while nothing throws
        const char* mel;    // run while the override throws; the error is printed where it is called
        // Compared with the whole error output, so a second report or a missing line end fails the
        // case too.
        const char* error;
        std::function<void()> outcome;
    };
    const char* twoNodes = "createNode graphThrowing -n t; createNode transform -n x";
    const Case cases[] = {
        {"compute", "createNode graphThrowing -n t", "setAttr t.in 3; getAttr t.out",
         "// Error: compute of \"t.out\" failed: it threw: compute broke //\n",
         [] { EXPECT_FLOAT_EQ(melValue("getAttr t.out").asFloat(), 4.5f) << "the stored value stands"; }},
        {"postConstructor", "", "createNode graphThrowing -n t",
         "// Error: postConstructor of \"t\" failed: it threw: postConstructor broke //\n",
         [] { EXPECT_EQ(melValue("objExists t").asInt(), 1) << "the node is made"; }},
        // A node that cannot answer leaves the decision to the host: the connection is legal.
        {"legalConnection", twoNodes, "connectAttr x.tx t.in",
         "// Error: legalConnection of \"t.in\" failed: it threw: legalConnection broke //\n",
         [] { EXPECT_TRUE(connected("x.tx", "t.in")); }},
        {"connectionMade", twoNodes, "connectAttr x.tx t.in",
         "// Error: connectionMade of \"t.in\" failed: it threw: connectionMade broke //\n",
         [] { EXPECT_TRUE(connected("x.tx", "t.in")); }},
        {"connectionBroken", twoNodes, "connectAttr x.tx t.in; disconnectAttr x.tx t.in",
         "// Error: connectionBroken of \"t.in\" failed: it threw: connectionBroken broke //\n",
         [] { EXPECT_FALSE(connected("x.tx", "t.in")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.override);
        {
            // The cases reuse the names t and x. Without a new scene the next "createNode -n t"
            // would make t1 and the expected errors would name the wrong node.
            dvhost::messages::Capture quiet;
            dvhost::scene::Scene::instance().newScene();
        }
        if (*c.before) melValue(c.before);
        // Armed only after the preparation has run, so connectionBroken, for example, finds a
        // connection that was made normally.
        Throwing::throwing = c.override;
        auto r = runMel(c.mel);
        // Disarmed before the outcome is checked. The compute case then reads t.out with a working
        // compute and still expects 4.5, not 2 * 3 = 6: the failed plug is not computed again
        // until an input changes.
        Throwing::throwing.clear();
        EXPECT_TRUE(r.ok) << r.err;
        EXPECT_EQ(r.err, c.error);
        c.outcome();
    }
}

TEST_F(GraphPluginThrows, AThrowingComputeDuringTheRefreshLeavesItsStoredValueAndTheGraphEvaluatesOn)
{
    melValue("createNode graphThrowing -n t; createNode graphAdder -n add; createNode transform -n x");
    melValue("connectAttr t.out add.inA; setAttr add.inB 1; connectAttr add.sum x.ty");
    Throwing::throwing = "compute";
    dvhost::messages::Capture capture;
    melValue("setAttr t.in 3");
    // Nothing has read a plug with getAttr so far; the idle pass has to evaluate the chain by
    // itself.
    dvhost::idle::runPass();
    // Exactly one report: the setAttr and the pass together must not try the broken plug
    // repeatedly.
    EXPECT_EQ(occurrences(capture.err(), "compute of \"t.out\" failed: it threw: compute broke"), 1u) << capture.err();
    // 4.5 (t.out's stored default) + 1 reaches the transform through the adder.
    dvhost::scene::PlugRef ty = dvhost::scene::resolveSinglePlugName("x.ty");
    // Reads the stored value instead of using getAttr, so the check sees what the pass left
    // behind.
    EXPECT_DOUBLE_EQ(dvhost::scene::toDouble(dvhost::scene::storedValue(ty)), 5.5);
    Throwing::throwing.clear();
    // The changed input makes t.out due again: 2 * 3.5 = 7, and the adder's 1 makes 8.
    melValue("setAttr t.in 3.5");
    EXPECT_FLOAT_EQ(melValue("getAttr x.ty").asFloat(), 8.0f) << "a compute that works again is used again";
}

TEST_F(GraphPluginThrows, SomethingThatIsNoStandardExceptionIsCaughtToo)
{
    Throwing::throwing = "compute";
    // The thrown int carries no message, which is why the expected error ends in "it threw an
    // exception" without a text.
    Throwing::throwAnything = true;
    auto r = runMel("createNode graphThrowing -n t; setAttr t.in 3; getAttr t.out");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_FLOAT_EQ(r.result.asFloat(), 4.5f);
    EXPECT_EQ(r.err, "// Error: compute of \"t.out\" failed: it threw an exception //\n");
}

TEST_F(GraphPluginThrows, AThrowingShouldSaveLeavesTheHostToDecideAndTheSceneIsWritten)
{
    melValue("createNode graphThrowing -n t; setAttr t.in 3");
    Throwing::throwing = "shouldSave";
    dvhost::messages::Capture capture;
    const std::string text = dvhost::scene::files::sceneText("s.ma");
    EXPECT_NE(text.find("setAttr \".i\" 3;"), std::string::npos) << text;
    // Searched for and not compared as a whole, since shouldSave may be asked about other plugs as
    // well.
    EXPECT_NE(capture.err().find("// Error: shouldSave of \"t.in\" failed: it threw: shouldSave broke //"),
              std::string::npos)
        << capture.err();
}

TEST_F(GraphPluginThrows, AThrowingCreatorFailsCreateNodeAndMakesNothing)
{
    Throwing::throwing = "creator";
    auto r = runMel("createNode graphThrowing -n t");
    // Unlike the other overrides, a creator that throws fails the command: there is no object to
    // go on with.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "the creator of node type \"graphThrowing\" failed: it threw: creator broke")) << r.err;
    EXPECT_EQ(melValue("objExists t").asInt(), 0);
}

TEST_F(GraphPluginThrows, AThrowingInitializerRegistersNothingAndEndsTheInitialization)
{
    // The return type is spelled out because the body only throws; without it the lambda would
    // return void and not fit the initializer's signature.
    auto initialize = []() -> MStatus {
        // One attribute is added before the throw, so the registration has to drop a type that is
        // already partly built.
        MPxNode::addAttribute(makeFloat("early", "ea", false));
        throw std::runtime_error("initializer broke");
    };
    auto& registry = dvhost::scene::TypeRegistry::instance();
    std::string error;
    EXPECT_FALSE(registry.addPlugin(throwingSpec("graphThrowingInit", 0x7f0a2, initialize), &error));
    EXPECT_EQ(error, "the initializer of node type \"graphThrowingInit\" failed: it threw: initializer broke; "
                     "the type is not registered");
    EXPECT_EQ(registry.find("graphThrowingInit"), nullptr);
    // If the type were still marked as initializing, a later addAttribute would go to a type that
    // was never registered.
    EXPECT_EQ(registry.initializing(), nullptr) << "attributes can no longer be added to the failed type";
}
