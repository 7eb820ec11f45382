// Node types of a loaded plug-in: registration through MFnPlugin, the unload
// guard, placeholders on a forced unload, requires lines in scene files and
// callbacks a plug-in leaves installed.
#include <algorithm>

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPxNode.h>

#include "core/Idle.h"
#include "plugins/FailRegistration.h"
#include "scene/nodes/TypeRegistry.h"
#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;
using Names = std::vector<std::string>;

class GraphPlugin : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        // A plug-in that was not built fails these tests: a skipped fixture hides a lost suite.
        auto r = runMel("loadPlugin graph_nodes");
        ASSERT_TRUE(r.ok) << r.err << "(the graph_nodes test plug-in belongs in DV_TEST_PLUGINS of "
                                      "tests/host/plugins/CMakeLists.txt)";
    }
    void TearDown() override
    {
        {
            dvhost::messages::Capture quiet;
            dvhost::scene::Scene::instance().newScene();
        }
        FilesTest::TearDown();
    }
};

TEST_F(GraphPlugin, RegisteredTypesMakeNodesThatCompute)
{
    EXPECT_EQ(melValue("pluginInfo -q -dependNode graph_nodes").asStringArray(), (Names{"graphPlugNode", "graphPlugOther"}));
    melValue("createNode graphPlugNode -n p; setAttr p.in 3");
    EXPECT_FLOAT_EQ(melValue("getAttr p.out").asFloat(), 6.0f);
    EXPECT_NE(MFnDependencyNode(graphtest::nodeNamed("p")).userNode(), nullptr);
}

// A new node's computed outputs are computed on their first read, as its inputs'
// defaults give them (out = 1.5 * 2 + 1 = 4, point = (1.5, 3, 4)), not left at the
// outputs' defaults; inputs keep their stored defaults.
TEST_F(GraphPlugin, ANewNodesOutputsAreComputedOnTheirFirstRead)
{
    melValue("loadPlugin testFreshOutputs");
    melValue("createNode freshOutputs -n f");
    EXPECT_FLOAT_EQ(melValue("getAttr f.out").asFloat(), 4.0f);
    EXPECT_EQ(melValue("getAttr f.point").asFloatArray(), (std::vector<double>{1.5, 3.0, 4.0}));
    EXPECT_FLOAT_EQ(melValue("getAttr f.base").asFloat(), 1.5f);
    EXPECT_FLOAT_EQ(melValue("getAttr f.gain").asFloat(), 2.0f);

    // Through the API, and a compound's child read first.
    melValue("createNode freshOutputs -n api");
    MFnDependencyNode api(graphtest::nodeNamed("api"));
    EXPECT_DOUBLE_EQ(api.findPlug("point1", true).asDouble(), 3.0);
    EXPECT_DOUBLE_EQ(api.findPlug("out", true).asDouble(), 4.0);
    // A handle to an output taken without computing it leaves it to be computed.
    melValue("createNode freshOutputs -n cached");
    MFnDependencyNode cached(graphtest::nodeNamed("cached"));
    MDataBlock block = cached.userNode()->forceCache();
    EXPECT_DOUBLE_EQ(block.outputValue(cached.attribute("point")).child(cached.attribute("point2")).asDouble(), 0.0);
    EXPECT_DOUBLE_EQ(cached.findPlug("point2", true).asDouble(), 4.0);

    // Downstream of a fresh node: up.out = 4 feeds down.base (4 * 2 + 1 = 9) and t.tx.
    melValue("createNode freshOutputs -n up; createNode freshOutputs -n down; createNode transform -n t");
    melValue("connectAttr up.out down.base; connectAttr up.out t.tx");
    EXPECT_FLOAT_EQ(melValue("getAttr down.out").asFloat(), 9.0f);
    EXPECT_FLOAT_EQ(melValue("getAttr t.tx").asFloat(), 4.0f);
    // Once computed, an input's change still reaches them: up.out = 1.5 * 3 + 1 = 5.5.
    melValue("setAttr up.gain 3");
    EXPECT_FLOAT_EQ(melValue("getAttr t.tx").asFloat(), 5.5f);
    EXPECT_FLOAT_EQ(melValue("getAttr down.out").asFloat(), 12.0f);
    melValue("file -f -new; unloadPlugin testFreshOutputs");
}

TEST_F(GraphPlugin, TakenNamesAndIdsAndForeignTypesAreRefused)
{
    dvhost::messages::Capture quiet;
    for (const char* op : {"name", "id", "foreign"})
        EXPECT_EQ(melValue(std::string("graphPlugTry ") + op).asInt(), MStatus::kFailure) << op;
    EXPECT_NE(dvhost::scene::TypeRegistry::instance().find("graphAdder"), nullptr) << "the foreign type stays";
    EXPECT_EQ(dvhost::scene::TypeRegistry::instance().find("graphPlugFresh"), nullptr);
}

TEST_F(GraphPlugin, UnloadingIsRefusedWhileItsNodesExistAndNamesThem)
{
    melValue("createNode graphPlugNode; createNode graphPlugOther -n level");
    auto r = runMel("unloadPlugin graph_nodes");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "nodes of type \"graphPlugNode\" exist: graphPlugNode1")) << r.err;
    EXPECT_TRUE(contains(r.err, "nodes of type \"graphPlugOther\" exist: level")) << r.err;
    EXPECT_EQ(melValue("pluginInfo -q -loaded graph_nodes").asInt(), 1);
    melValue("delete graphPlugNode1 level; flushUndo");
    r = runMel("unloadPlugin graph_nodes");
    EXPECT_TRUE(r.ok) << r.err;
}

// A selection replaced by MEL keeps the node it held in its undo entry; once the
// node is deleted, unloading its plug-in takes that entry out with the others.
TEST_F(GraphPlugin, UnloadingTakesOutTheSelectionEntriesThatHoldItsNodes)
{
    melValue("createNode transform -n t; createNode graphPlugNode -n p; select -r t; flushUndo");
    melValue("select -r p; select -r t; delete p");
    auto r = runMel("unloadPlugin graph_nodes");
    ASSERT_TRUE(r.ok) << r.err;
    r = runMel("undo");
    EXPECT_TRUE(contains(r.err, "no more commands to undo")) << r.err;
    EXPECT_EQ(melValue("ls -sl").asStringArray(), Names{"t"});
}

TEST_F(GraphPlugin, ScenesRequireThePlugInAndOpeningLoadsIt)
{
    melValue("createNode graphPlugNode -n p; setAttr p.in 1.25");
    fs::path file = folder / "plug.ma";
    dvhost::scene::files::saveScene(file.string());
    std::string text = readFile(file);
    EXPECT_TRUE(contains(text, "requires \"graph_nodes\" \"1.0\";")) << text;
    melValue("file -f -new; unloadPlugin graph_nodes");
    auto r = runMel("file -o " + melPath(file));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(melValue("pluginInfo -q -loaded graph_nodes").asInt(), 1);
    EXPECT_FLOAT_EQ(melValue("getAttr p.out").asFloat(), 2.5f);
}

TEST_F(GraphPlugin, AForcedUnloadKeepsNodesAsPlaceholdersThatSaveBack)
{
    melValue("createNode graphPlugNode -n p; createNode transform -n t; setAttr p.in 4; connectAttr p.out t.tx");
    melValue("createNode graphPlugNode -n q; connectAttr p.out q.in; connectAttr q.out t.ty");
    auto r = runMel("unloadPlugin -f graph_nodes");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_TRUE(contains(r.err, "node \"p\" of type \"graphPlugNode\" is kept as a placeholder")) << r.err;
    EXPECT_EQ(melValue("pluginInfo -q -loaded graph_nodes").asInt(), 0);
    EXPECT_EQ(melValue("ls p").asStringArray(), Names{"p"});
    EXPECT_FLOAT_EQ(melValue("getAttr t.tx").asFloat(), 8.0f) << "the last value stays where it was";

    fs::path file = folder / "kept.ma";
    dvhost::scene::files::saveScene(file.string());
    std::string text = readFile(file);
    EXPECT_TRUE(contains(text, "requires \"graph_nodes\" \"1.0\";")) << text;
    EXPECT_TRUE(contains(text, "createNode graphPlugNode -n \"p\";\n\tsetAttr \".i\" 4;")) << text;
    EXPECT_TRUE(contains(text, "connectAttr \"p.o\" \"t.tx\";")) << text;
    EXPECT_TRUE(contains(text, "connectAttr \"p.o\" \"q.i\";")) << "a link between two placeholders\n" << text;

    melValue("file -f -new");
    r = runMel("file -o " + melPath(file));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "");
    melValue("setAttr p.in 5");
    EXPECT_FLOAT_EQ(melValue("getAttr t.tx").asFloat(), 10.0f);
    EXPECT_FLOAT_EQ(melValue("getAttr t.ty").asFloat(), 20.0f);
}

TEST_F(GraphPlugin, OpeningWithoutThePlugInKeepsItsNodesAsPlaceholdersThatSaveBackUnchanged)
{
    melValue("unloadPlugin graph_nodes");
    // Written by hand as another machine with the plug-in would save it.
    const std::string original = "requires maya \"400\";\n"
                                 "requires \"graph_nodes\" \"1.0\";\n"
                                 "createNode transform -n \"t\";\n"
                                 "createNode graphPlugNode -n \"p\";\n"
                                 "createNode graphPlugNode -n \"q\";\n"
                                 "createNode graphPlugOther -n \"o\";\n"
                                 "\tsetAttr -k on \".lv\" 0.5;\n"
                                 "connectAttr \"p.o\" \"t.tx\";\n"
                                 "connectAttr \"t.ty\" \"q.i\";\n"
                                 "connectAttr \"p.o\" \"o.lv\";\n"
                                 "select -ne :p;\n"
                                 "\tsetAttr \".i\" 4;\n"
                                 "currentUnit -l millimeter;\n"
                                 "select -ne :q;\n"
                                 "\tsetAttr \".i\" 2;\n";
    fs::path file = folder / "elsewhere.ma", saved = folder / "saved.ma";
    writeFile(file, original);
    {
        dvhost::messages::Capture capture;
        auto statements = dvhost::scene::files::parseScene(original, "elsewhere.ma");
        dvhost::scene::files::applyScene(statements, "elsewhere.ma", {.loadPlugins = false});
        EXPECT_TRUE(contains(capture.err(), "elsewhere.ma:2: plug-in \"graph_nodes\" is not loaded; its nodes are kept as placeholders"))
            << capture.err();
        EXPECT_TRUE(contains(capture.err(), "elsewhere.ma:4: node \"p\" of type \"graphPlugNode\" is kept as a placeholder"))
            << capture.err();
    }
    EXPECT_EQ(melValue("ls p q o").asStringArray(), (Names{"p", "q", "o"}));
    dvhost::scene::files::saveScene(saved.string());
    std::string text = readFile(saved);
    for (const char* line : {"requires \"graph_nodes\" \"1.0\";\n", "createNode graphPlugNode -n \"p\";\n\tsetAttr \".i\" 4;\n",
                             // Kept as written, in the units it was written in.
                             "createNode graphPlugNode -n \"q\";\ncurrentUnit -l millimeter -a degree;\n\tsetAttr \".i\" 2;\n"
                             "currentUnit -l centimeter -a degree;\n",
                             "createNode graphPlugOther -n \"o\";\n\tsetAttr -k on \".lv\" 0.5;\n",
                             "connectAttr \"p.o\" \"t.tx\";\n", "connectAttr \"t.ty\" \"q.i\";\n", "connectAttr \"p.o\" \"o.lv\";\n"})
        EXPECT_TRUE(contains(text, line)) << line << "\n" << text;

    // With the plug-in there, the saved file is the scene the original was.
    melValue("file -f -new");
    auto r = runMel("file -o " + melPath(saved));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(melValue("pluginInfo -q -loaded graph_nodes").asInt(), 1);
    EXPECT_FLOAT_EQ(melValue("getAttr t.tx").asFloat(), 8.0f);
    EXPECT_FLOAT_EQ(melValue("getAttr o.lv").asFloat(), 8.0f);
    melValue("setAttr t.ty 3");
    EXPECT_FLOAT_EQ(melValue("getAttr q.o").asFloat(), 6.0f);
}

TEST_F(GraphPlugin, CallbacksLeftInstalledAreReportedAndRemovedAtUnload)
{
    melValue("graphPlugLeaveIdle");
    dvhost::idle::runPass();
    auto r = runMel("unloadPlugin graph_nodes");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_TRUE(contains(r.err, "\"graph_nodes\" left its \"idle\" callback")) << r.err;
    EXPECT_TRUE(contains(r.err, "it was removed")) << r.err;
    dvhost::idle::runPass(); // would call into the closed module if it were still installed
}

// A type its plug-in takes back lives as long as the last node of it: a deleted
// node that a handle or an undo entry holds keeps it, nothing else does, and the
// plug-in loaded again registers a type of its own.
TEST_F(GraphPlugin, AnUnloadedTypeGoesWithItsLastNode)
{
    using dvhost::scene::NodeType;
    auto& registry = dvhost::scene::TypeRegistry::instance();
    auto registered = [&] { return std::weak_ptr<const NodeType>(registry.find("graphPlugNode")->shared_from_this()); };
    auto stillLive = [](const std::vector<std::weak_ptr<const NodeType>>& types) {
        return std::count_if(types.begin(), types.end(), [](const auto& t) { return !t.expired(); });
    };

    // Every cycle makes, computes and deletes (undoably) a node of the type, and keeps no handle.
    std::vector<std::weak_ptr<const NodeType>> unloaded;
    for (int cycle = 0; cycle < 20; ++cycle) {
        unloaded.push_back(registered());
        EXPECT_FLOAT_EQ(melValue("createNode graphPlugNode -n p; setAttr p.in 2; getAttr p.out").asFloat(), 4.0f);
        melValue("delete p; unloadPlugin graph_nodes; loadPlugin graph_nodes");
    }
    EXPECT_EQ(stillLive(unloaded), 0) << "types of unloaded plug-ins are held";

    // An undo entry keeping a deleted node across the unload would bring back a node of
    // a type no one has: the unload takes the entry, and with it the node and its type.
    std::weak_ptr<const NodeType> undone = registered();
    melValue("createNode graphPlugNode -n u; delete u; unloadPlugin graph_nodes");
    EXPECT_TRUE(undone.expired());
    runMel("undo");
    EXPECT_EQ(melValue("ls u").asStringArray(), Names{}) << "the deletion was undone after the unload";
    melValue("loadPlugin graph_nodes");
    // So is an entry whose first node is another plug-in's.
    melValue("loadPlugin testPartialInputs");
    undone = registered();
    melValue("createNode partialInputs -n other; createNode graphPlugNode -n u; delete other u; unloadPlugin graph_nodes");
    EXPECT_TRUE(undone.expired()) << "a deletion of two plug-ins' nodes kept one's after it unloaded";
    runMel("undo");
    EXPECT_EQ(melValue("ls u").asStringArray(), Names{}) << "the deletion was undone after the unload";
    melValue("file -f -new; unloadPlugin testPartialInputs; loadPlugin graph_nodes");

    // A handle to a deleted node keeps the type it was made of; the node stays dead.
    std::weak_ptr<const NodeType> held = registered();
    melValue("createNode graphPlugNode -n h");
    MObject handle = graphtest::nodeNamed("h");
    melValue("delete h; unloadPlugin graph_nodes; loadPlugin graph_nodes");
    ASSERT_FALSE(held.expired());
    EXPECT_NE(held.lock(), registered().lock()) << "the reload registered a type of its own";
    MFnDependencyNode fn;
    EXPECT_FALSE(fn.setObject(handle)) << "a function set attached to a deleted node";
    EXPECT_FLOAT_EQ(melValue("createNode graphPlugNode -n h; setAttr h.in 3; getAttr h.out").asFloat(), 6.0f);
    handle = MObject();
    EXPECT_TRUE(held.expired());
}

TEST_F(GraphPlugin, TheRegistrationSwitchFailsTheNamedType)
{
    melValue("unloadPlugin graph_nodes");
    EXPECT_EQ(dvhost::plugins::addFailingRegistrations("registerNode:graphPlugOther"), "");
    auto r = runMel("loadPlugin graph_nodes");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(dvhost::scene::TypeRegistry::instance().find("graphPlugOther"), nullptr);
    EXPECT_NE(dvhost::scene::TypeRegistry::instance().find("graphPlugNode"), nullptr);
}

} // namespace
