// MDGModifier and MDagModifier: queued edits done by doIt, taken back by undoIt,
// done again (the same nodes) by the next doIt; a failing step takes back its doIt.
#include <maya/MDGModifier.h>
#include <maya/MDagModifier.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>

#include <functional>

#include "test_graph_support.h"

namespace {

using dvtest::melValue;
using dvtest::runMel;
using graphtest::Adder;
using graphtest::contains;
using graphtest::nodeNamed;
using dvhost::scene::Scene;

class ModifierTest : public graphtest::GraphTest {
protected:
    size_t nodeCount() const { return Scene::instance().nodes().size(); }
    bool exists(const char* name) const { return Scene::instance().find(name) != nullptr; }
    double value(const std::string& plug) { return melValue("getAttr " + plug).asFloat(); }
};

TEST_F(ModifierTest, UndoItTakesEverythingBackAndDoItBringsTheSameNodesBack)
{
    const size_t before = nodeCount();
    MDGModifier modifier;
    MStatus status;
    MObject first = modifier.createNode("graphAdder", &status);
    ASSERT_EQ(status, MStatus::kSuccess);
    MObject second = modifier.createNode(MTypeId(0x7f001), &status);
    ASSERT_EQ(status, MStatus::kSuccess);
    EXPECT_EQ(modifier.renameNode(first, "first"), MStatus::kSuccess);
    EXPECT_EQ(modifier.renameNode(second, "second"), MStatus::kSuccess);
    EXPECT_EQ(modifier.connect(first, Adder::sum, second, Adder::inA), MStatus::kSuccess);
    EXPECT_EQ(modifier.newPlugValueFloat(MPlug(first, Adder::inA), 1.5f), MStatus::kSuccess);
    EXPECT_EQ(modifier.newPlugValueDouble(MPlug(first, Adder::inB), 2.0), MStatus::kSuccess);
    EXPECT_EQ(modifier.newPlugValueInt(MPlug(second, Adder::inB), 10), MStatus::kSuccess);
    // Nothing happens before doIt.
    EXPECT_EQ(nodeCount(), before);

    ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
    EXPECT_EQ(nodeCount(), before + 2);
    EXPECT_DOUBLE_EQ(value("second.sum"), (1.5 + 2.0) + 10.0);

    ASSERT_EQ(modifier.undoIt(), MStatus::kSuccess);
    EXPECT_EQ(nodeCount(), before);
    EXPECT_FALSE(exists("first"));
    EXPECT_FALSE(exists("second"));

    ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
    // The handles taken before the first doIt still name the nodes.
    EXPECT_EQ(MFnDependencyNode(first).name(), MString("first"));
    EXPECT_EQ(nodeNamed("second"), second);
    EXPECT_DOUBLE_EQ(value("second.sum"), 13.5);
    // API edits are not the undo queue's.
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u);
}

// Each case queues, after a value that succeeds, one step that fails when doIt runs.
struct FailingStep {
    const char* name;
    std::function<void(MDGModifier&, const MObject& adder)> queue;
    const char* reason; // part of the report
};

TEST_F(ModifierTest, AFailingStepTakesBackWhatItsDoItDidAndNothingEarlier)
{
    const FailingStep cases[] = {
        {"a cycle", [](MDGModifier& m, const MObject& a) { m.connect(a, Adder::sum, a, Adder::inA); }, "cycle"},
        {"a node deleted before doIt",
         [](MDGModifier& m, const MObject&) {
             runMel("createNode transform -n gone");
             m.deleteNode(nodeNamed("gone"));
             runMel("delete gone");
         },
         "not in the scene"},
        {"MEL that fails half way",
         [](MDGModifier& m, const MObject&) { m.commandToExecute("createNode transform -n made; noSuchCommand;"); },
         "MEL reported an error"},
        {"a disconnection of plugs not connected",
         [](MDGModifier& m, const MObject& a) { m.disconnect(a, Adder::sum, a, Adder::inB); }, "not connected"},
    };
    for (const FailingStep& c : cases) {
        SCOPED_TRACE(c.name);
        runMel("file -f -new");
        MDGModifier modifier;
        MObject adder = modifier.createNode("graphAdder");
        modifier.renameNode(adder, "adder");
        modifier.newPlugValueFloat(MPlug(adder, Adder::inA), 1.0f);
        ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
        const size_t before = nodeCount();

        modifier.newPlugValueFloat(MPlug(adder, Adder::inB), 4.0f);
        c.queue(modifier, adder);
        dvhost::messages::Capture capture;
        EXPECT_EQ(modifier.doIt(), MStatus::kFailure);
        EXPECT_TRUE(contains(capture.err(), "MDGModifier::doIt: step 2 (")) << capture.err();
        EXPECT_TRUE(contains(capture.err(), c.reason)) << capture.err();
        EXPECT_EQ(nodeCount(), before);
        EXPECT_FALSE(exists("made"));
        EXPECT_DOUBLE_EQ(value("adder.inB"), 0.0);
        EXPECT_DOUBLE_EQ(value("adder.inA"), 1.0);

        // The failed operations are gone: a new doIt does nothing, undoIt takes back the first.
        EXPECT_EQ(modifier.doIt(), MStatus::kSuccess);
        EXPECT_DOUBLE_EQ(value("adder.inB"), 0.0);
        EXPECT_EQ(modifier.undoIt(), MStatus::kSuccess);
        EXPECT_FALSE(exists("adder"));
    }
}

TEST_F(ModifierTest, MelItRunsIsUndoneByTheModifierNotTheQueue)
{
    MDGModifier modifier;
    modifier.commandToExecute("createNode transform -n fromMel; setAttr fromMel.tx 4;");
    ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(value("fromMel.tx"), 4.0);
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u);
    modifier.undoIt();
    EXPECT_FALSE(exists("fromMel"));
    modifier.doIt();
    EXPECT_DOUBLE_EQ(value("fromMel.tx"), 4.0);
}

TEST_F(ModifierTest, WhatCannotBeQueuedIsRefusedAtOnceAndLeavesNothingToDo)
{
    runMel("createNode transform -n holder");
    MObject holder = nodeNamed("holder");
    const size_t before = nodeCount();
    MDGModifier dg;
    MDagModifier dag;
    MStatus status;
    const std::pair<const char*, std::function<MStatus()>> cases[] = {
        {"unknown type", [&] { dg.createNode("noSuchType", &status); return status; }},
        {"DAG type through MDGModifier", [&] { dg.createNode("transform", &status); return status; }},
        {"DG type through MDagModifier", [&] { dag.createNode("graphAdder", MObject(), &status); return status; }},
        {"the world as a parent",
         [&] { dag.createNode("mesh", dvhost::scene::Scene::instance().world().object(), &status); return status; }},
        {"delete of a null object", [&] { return dg.deleteNode(MObject()); }},
        {"a bad name", [&] { return dg.renameNode(holder, "1holder"); }},
        {"a null plug", [&] { return dg.newPlugValueDouble(MPlug(), 1.0); }},
        {"reparent under an attribute", [&] { return dag.reparentNode(holder, MObject(Adder::sum)); }},
    };
    for (const auto& [name, queue] : cases) {
        SCOPED_TRACE(name);
        dvhost::messages::Capture capture;
        EXPECT_EQ(queue(), MStatus::kInvalidParameter);
        EXPECT_TRUE(contains(capture.err(), "// Error: MD")) << capture.err();
    }
    EXPECT_EQ(dg.doIt(), MStatus::kSuccess);
    EXPECT_EQ(dag.doIt(), MStatus::kSuccess);
    EXPECT_EQ(nodeCount(), before);
    EXPECT_EQ(MFnDependencyNode(holder).name(), MString("holder"));
}

TEST_F(ModifierTest, DagModifierGivesAShapeItsTransformAndReparentsKeepingLocalValues)
{
    runMel("createNode transform -n base; setAttr base.tx 10; createNode transform -n mover; setAttr mover.tx 1");
    MDagModifier modifier;
    MObject made = modifier.createNode("mesh");
    ASSERT_FALSE(made.isNull());
    modifier.reparentNode(nodeNamed("mover"), nodeNamed("base"));
    modifier.reparentNode(made, nodeNamed("mover"));
    ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);

    MFnDagNode transform(made);
    EXPECT_EQ(transform.typeName(), MString("transform"));
    ASSERT_EQ(transform.childCount(), 1u);
    MFnDagNode shape(transform.child(0));
    EXPECT_EQ(shape.typeName(), MString("mesh"));
    EXPECT_EQ(shape.name(), MString(Scene::shapeNameFor(transform.name().asChar()).c_str()));
    EXPECT_EQ(transform.fullPathName(), MString("|base|mover|") + transform.name());
    // Local values are kept: mover.tx stays 1, so its world x is 10 + 1.
    EXPECT_DOUBLE_EQ(value("mover.tx"), 1.0);
    EXPECT_DOUBLE_EQ(melValue("xform -q -ws -t mover").asFloatArray()[0], 11.0);

    modifier.undoIt();
    EXPECT_EQ(MFnDagNode(nodeNamed("mover")).fullPathName(), MString("|mover"));
    EXPECT_EQ(Scene::instance().nodesOfType("mesh").size(), 0u);
}

} // namespace
