// MDGModifier and MDagModifier: queued edits done by doIt, taken back by undoIt,
// done again (the same nodes) by the next doIt; a failing step takes back its doIt.
#include <maya/MDGModifier.h>
#include <maya/MDagModifier.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>

#include <functional>
#include <numbers>

#include "test_graph_support.h"

namespace {

using dvtest::melValue;
using dvtest::runMel;
using graphtest::Adder;
using graphtest::contains;
using graphtest::nodeNamed;
using dvhost::scene::Scene;

// The helpers read the scene itself and MEL, never the modifier, so each check sees the effect of
// an edit and not what the modifier reports about it.
class ModifierTest : public graphtest::GraphTest {
protected:
    // Counts all nodes of the scene, including those that were there at the start, so tests
    // compare it with a count taken earlier and not with a fixed number.
    size_t nodeCount() const { return Scene::instance().nodes().size(); }
    bool exists(const char* name) const { return Scene::instance().find(name) != nullptr; }
    // Reads through MEL, so an angle comes back in degrees: after a rotation of pi/2 this gives
    // 90, while MPlug::asDouble gives 1.5707.
    double value(const std::string& plug) { return melValue("getAttr " + plug).asFloat(); }
};

TEST_F(ModifierTest, UndoItTakesEverythingBackAndDoItBringsTheSameNodesBack)
{
    const size_t before = nodeCount();
    MDGModifier modifier;
    MStatus status;
    // The handle is usable at once although the node joins the scene only at doIt; the later steps
    // name their target by it.
    MObject first = modifier.createNode("graphAdder", &status);
    ASSERT_EQ(status, MStatus::kSuccess);
    MObject second = modifier.createNode(MTypeId(0x7f001), &status);
    ASSERT_EQ(status, MStatus::kSuccess);
    EXPECT_EQ(modifier.renameNode(first, "first"), MStatus::kSuccess);
    EXPECT_EQ(modifier.renameNode(second, "second"), MStatus::kSuccess);
    // Chains the two nodes: first.sum feeds second.inA, so second.sum depends on every value
    // queued below.
    EXPECT_EQ(modifier.connect(first, Adder::sum, second, Adder::inA), MStatus::kSuccess);
    EXPECT_EQ(modifier.newPlugValueFloat(MPlug(first, Adder::inA), 1.5f), MStatus::kSuccess);
    EXPECT_EQ(modifier.newPlugValueDouble(MPlug(first, Adder::inB), 2.0), MStatus::kSuccess);
    // The int setter, after the float and double ones, writes to the same kind of input, so three
    // value types pass through one doIt.
    EXPECT_EQ(modifier.newPlugValueInt(MPlug(second, Adder::inB), 10), MStatus::kSuccess);
    // Nothing happens before doIt.
    EXPECT_EQ(nodeCount(), before);

    ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
    EXPECT_EQ(nodeCount(), before + 2);
    // first.sum is 1.5 + 2.0 = 3.5 and second adds its own 10, giving 13.5. A lost value, a lost
    // connection or steps run against the wrong node would each change the sum.
    EXPECT_DOUBLE_EQ(value("second.sum"), (1.5 + 2.0) + 10.0);

    ASSERT_EQ(modifier.undoIt(), MStatus::kSuccess);
    EXPECT_EQ(nodeCount(), before);
    EXPECT_FALSE(exists("first"));
    EXPECT_FALSE(exists("second"));

    ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
    // The handles taken before the first doIt still name the nodes.
    EXPECT_EQ(MFnDependencyNode(first).name(), MString("first"));
    // Compares handles and not just names: redo has to put the original node back, since a new
    // node with the same name would leave the caller's handle pointing at something else.
    EXPECT_EQ(nodeNamed("second"), second);
    EXPECT_DOUBLE_EQ(value("second.sum"), 13.5);
    // API edits are not the undo queue's.
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u);
}

// Each case queues, after a value that succeeds, one step that fails when doIt runs.
struct FailingStep {
    const char* name;
    // Called once the value step is queued, so what it adds is step 2 of the next doIt. The adder
    // it receives is already in the scene, made by the modifier's first doIt.
    std::function<void(MDGModifier&, const MObject& adder)> queue;
    const char* reason; // part of the report
};

TEST_F(ModifierTest, AFailingStepTakesBackWhatItsDoItDidAndNothingEarlier)
{
    // The cycle links the adder's sum to its own inA. The MEL case creates "made" before the
    // unknown command stops it, so part of a single step has to be taken back too.
    const FailingStep cases[] = {
        {"a cycle", [](MDGModifier& m, const MObject& a) { m.connect(a, Adder::sum, a, Adder::inA); }, "cycle"},
        {"a node deleted before doIt",
         [](MDGModifier& m, const MObject&) {
             // The node has to exist while deleteNode is queued, because a null object is refused
             // at that point. It is deleted by MEL right after, so the step fails only when doIt
             // reaches it.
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
        // Each case starts from an empty scene, so the names "adder", "gone" and "made" cannot
        // clash with leftovers of the case before.
        runMel("file -f -new");
        MDGModifier modifier;
        MObject adder = modifier.createNode("graphAdder");
        modifier.renameNode(adder, "adder");
        modifier.newPlugValueFloat(MPlug(adder, Adder::inA), 1.0f);
        // This batch is done and must survive the failure below. The steps queued from here on
        // form a batch of their own.
        ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
        // Taken with the adder in the scene and before the case queues its step. The "gone" node
        // does not upset it, being created and deleted again before doIt.
        const size_t before = nodeCount();

        // Step 1 of the second batch, which succeeds: inB becomes 4 and must be back at 0 once
        // step 2 fails.
        modifier.newPlugValueFloat(MPlug(adder, Adder::inB), 4.0f);
        c.queue(modifier, adder);
        dvhost::messages::Capture capture;
        EXPECT_EQ(modifier.doIt(), MStatus::kFailure);
        // Numbering restarts with each batch: three steps were queued before the first doIt, yet
        // the failing one is reported as step 2, not 5.
        EXPECT_TRUE(contains(capture.err(), "MDGModifier::doIt: step 2 (")) << capture.err();
        EXPECT_TRUE(contains(capture.err(), c.reason)) << capture.err();
        EXPECT_EQ(nodeCount(), before);
        EXPECT_FALSE(exists("made"));
        // inB was set by the failing doIt and returns to 0; inA was set by the earlier one and
        // keeps its 1.
        EXPECT_DOUBLE_EQ(value("adder.inB"), 0.0);
        EXPECT_DOUBLE_EQ(value("adder.inA"), 1.0);

        // The failed operations are gone: a new doIt does nothing, undoIt takes back the first.
        EXPECT_EQ(modifier.doIt(), MStatus::kSuccess);
        EXPECT_DOUBLE_EQ(value("adder.inB"), 0.0);
        // One undoIt has to reach the first batch and remove the adder, which shows that the
        // failed batch left no entry of its own to undo.
        EXPECT_EQ(modifier.undoIt(), MStatus::kSuccess);
        EXPECT_FALSE(exists("adder"));
    }
}

TEST_F(ModifierTest, MelItRunsIsUndoneByTheModifierNotTheQueue)
{
    MDGModifier modifier;
    // Two commands in one step: undoIt must take back both, and the next doIt must bring back the
    // node along with its value.
    modifier.commandToExecute("createNode transform -n fromMel; setAttr fromMel.tx 4;");
    ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(value("fromMel.tx"), 4.0);
    // A createNode run directly as MEL does get a queue entry. Here the count stays 0, so the edit
    // has one owner and cannot be undone twice, once by the modifier and once by the queue.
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
    // Counted after holder is made, so any difference at the end comes from a step that should
    // have been refused.
    const size_t before = nodeCount();
    MDGModifier dg;
    MDagModifier dag;
    MStatus status;
    // Each lambda returns the status of one queuing call. createNode returns the object, so its
    // status comes through the out parameter. The captures are by reference: all cases share dg
    // and dag, and the two doIt calls at the end cover every refusal together.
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
        // These mistakes show at queuing time and give kInvalidParameter, unlike steps that queue
        // well and make doIt return kFailure.
        EXPECT_EQ(queue(), MStatus::kInvalidParameter);
        // "MD" is the common start of MDGModifier and MDagModifier, so one check serves the cases
        // of both.
        EXPECT_TRUE(contains(capture.err(), "// Error: MD")) << capture.err();
    }
    // With nothing queued doIt succeeds. A refused step that had stayed in the queue would fail
    // here or change the count or the name checked below.
    EXPECT_EQ(dg.doIt(), MStatus::kSuccess);
    EXPECT_EQ(dag.doIt(), MStatus::kSuccess);
    EXPECT_EQ(nodeCount(), before);
    EXPECT_EQ(MFnDependencyNode(holder).name(), MString("holder"));
}

TEST_F(ModifierTest, DagModifierGivesAShapeItsTransformAndReparentsKeepingLocalValues)
{
    runMel("createNode transform -n base; setAttr base.tx 10; createNode transform -n mover; setAttr mover.tx 1");
    MDagModifier modifier;
    // For a shape type the returned object is the transform made to hold it, not the mesh; the
    // mesh is reached below as its only child.
    MObject made = modifier.createNode("mesh");
    ASSERT_FALSE(made.isNull());
    // mover goes under base first and the new transform under mover next, which builds base >
    // mover > new transform. Both moves are queued before the new transform is in the scene.
    modifier.reparentNode(nodeNamed("mover"), nodeNamed("base"));
    modifier.reparentNode(made, nodeNamed("mover"));
    ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);

    MFnDagNode transform(made);
    EXPECT_EQ(transform.typeName(), MString("transform"));
    ASSERT_EQ(transform.childCount(), 1u);
    MFnDagNode shape(transform.child(0));
    EXPECT_EQ(shape.typeName(), MString("mesh"));
    // The shape's expected name is worked out from its transform's name with the scene's own rule,
    // since neither name was given by the test.
    EXPECT_EQ(shape.name(), MString(Scene::shapeNameFor(transform.name().asChar()).c_str()));
    EXPECT_EQ(transform.fullPathName(), MString("|base|mover|") + transform.name());
    // Local values are kept: mover.tx stays 1, so its world x is 10 + 1.
    EXPECT_DOUBLE_EQ(value("mover.tx"), 1.0);
    EXPECT_DOUBLE_EQ(melValue("xform -q -ws -t mover").asFloatArray()[0], 11.0);

    // One call takes back both moves and the creation. The mesh count of 0 shows that the shape
    // goes as well as the transform over it.
    modifier.undoIt();
    EXPECT_EQ(MFnDagNode(nodeNamed("mover")).fullPathName(), MString("|mover"));
    EXPECT_EQ(Scene::instance().nodesOfType("mesh").size(), 0u);
}

TEST_F(ModifierTest, AttributesAreAddedRenamedAndRemovedAndUndoneWithTheirLinks)
{
    melValue("createNode transform -n rig; createNode transform -n f");
    const MObject rig = nodeNamed("rig");
    MFnNumericAttribute numeric;
    // This only makes the attribute object. It belongs to no node until a modifier's addAttribute
    // step runs.
    MObject weight = numeric.create("weight", "wt", MFnNumericData::kDouble);
    auto names = [](const std::string& mel) { return melValue(mel).asStringArray(); };
    using Names = std::vector<std::string>;

    MDGModifier add;
    ASSERT_EQ(add.addAttribute(rig, weight), MStatus::kSuccess);
    // The plug names an attribute that rig does not have yet. That works because steps run in the
    // order queued: added first, then given its value, then linked.
    ASSERT_EQ(add.newPlugValueDouble(MPlug(rig, weight), 0.75), MStatus::kSuccess);
    ASSERT_EQ(add.connect(MPlug(rig, weight), MFnDependencyNode(nodeNamed("f")).findPlug("tx")), MStatus::kSuccess);
    EXPECT_FALSE(runMel("getAttr rig.weight").ok); // nothing before doIt
    ASSERT_EQ(add.doIt(), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(value("f.tx"), 0.75);

    // Each edit gets its own modifier so that it can be undone alone. Undo has to go remove,
    // rename, add: each step expects the attribute as its own doIt left it.
    MDGModifier rename;
    // The short name comes before the long one here, the reverse of create("weight", "wt").
    ASSERT_EQ(rename.renameAttribute(rig, weight, "st", "strength"), MStatus::kSuccess);
    ASSERT_EQ(rename.doIt(), MStatus::kSuccess);
    EXPECT_EQ(names("listAttr -ud rig"), Names{"strength"});
    EXPECT_EQ(names("listConnections -p 1 f.tx"), Names{"rig.strength"});
    // Read by the new short name: the rename changes both names and keeps the value and the link.
    EXPECT_DOUBLE_EQ(value("rig.st"), 0.75);

    MDGModifier remove;
    // The handle taken before the rename still identifies the attribute, whatever it is called
    // now.
    ASSERT_EQ(remove.removeAttribute(rig, weight), MStatus::kSuccess);
    ASSERT_EQ(remove.doIt(), MStatus::kSuccess);
    EXPECT_EQ(names("listAttr -ud rig"), Names{});
    EXPECT_EQ(names("listConnections f.tx"), Names{});

    // Taken back newest first: the attribute returns with its value and link, then its old names, then goes.
    ASSERT_EQ(remove.undoIt(), MStatus::kSuccess);
    EXPECT_EQ(names("listConnections -p 1 f.tx"), Names{"rig.strength"});
    EXPECT_DOUBLE_EQ(value("rig.strength"), 0.75);
    ASSERT_EQ(rename.undoIt(), MStatus::kSuccess);
    EXPECT_EQ(names("listConnections -p 1 f.tx"), Names{"rig.weight"});
    // The new short name must stop working, so undoing the rename restores both names and not only
    // the long one.
    EXPECT_FALSE(runMel("getAttr rig.st").ok);
    ASSERT_EQ(add.undoIt(), MStatus::kSuccess);
    EXPECT_EQ(names("listAttr -ud rig"), Names{});
    EXPECT_EQ(names("listConnections f.tx"), Names{});
    // And done again in order.
    ASSERT_EQ(add.doIt(), MStatus::kSuccess);
    ASSERT_EQ(rename.doIt(), MStatus::kSuccess);
    EXPECT_EQ(names("listConnections -p 1 f.tx"), Names{"rig.strength"});
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 2u); // only the two createNode commands
}

// The modifier's undo lives beside the queue: a link the user made since (here
// into f.tx, where the attribute's link went) stays, the attribute's other links
// come back, and undoIt reports the one it could not make instead of throwing
// out of the API half done.
TEST_F(ModifierTest, UndoItOfARemovedAttributeKeepsALinkMadeSince)
{
    melValue("createNode transform -n rig; createNode transform -n f; createNode transform -n g; createNode transform -n h");
    const MObject rig = nodeNamed("rig");
    MFnNumericAttribute numeric;
    MObject weight = numeric.create("weight", "wt", MFnNumericData::kDouble);
    MDGModifier add;
    ASSERT_EQ(add.addAttribute(rig, weight), MStatus::kSuccess);
    ASSERT_EQ(add.doIt(), MStatus::kSuccess);
    // These links are made by MEL, so the removal has to record them itself when it runs in order
    // to restore them.
    melValue("connectAttr rig.weight f.tx; connectAttr rig.weight g.tx");

    MDGModifier remove;
    ASSERT_EQ(remove.removeAttribute(rig, weight), MStatus::kSuccess);
    ASSERT_EQ(remove.doIt(), MStatus::kSuccess);
    // The removal left f.tx free, and the user's link takes it. A plug accepts one incoming
    // connection, so the undo cannot relink rig.weight there without replacing h.
    melValue("connectAttr h.tx f.tx");
    dvhost::messages::Capture capture;
    // A link that cannot be remade gives a warning, not a failure, because the attribute itself
    // and its other link do come back.
    EXPECT_EQ(remove.undoIt(), MStatus::kSuccess);
    EXPECT_EQ(capture.err(), "// Warning: reconnecting \"rig.wt\" to \"f.tx\": \"f.translateX\" already has an incoming "
                             "connection from \"h.translateX\"; use -f to replace it //\n");
    using Names = std::vector<std::string>;
    // f.tx keeps h and g.tx gets rig.weight back: the refused link does not stop the others from
    // being restored.
    EXPECT_EQ(melValue("listConnections -s 1 -d 0 -p 1 f.tx").asStringArray(), Names{"h.translateX"});
    EXPECT_EQ(melValue("listConnections -s 1 -d 0 -p 1 g.tx").asStringArray(), Names{"rig.weight"});
}

// The modifier's steps meet the attribute where the API (not undoable) left it:
// put back since, undoIt keeps what the user gave it and says so; taken off
// since, doIt has nothing to take, and the next undoIt still gives back what the
// modifier took before.
TEST_F(ModifierTest, AttributeStepsMeetTheAttributeWhereTheApiLeftIt)
{
    melValue("createNode transform -n rig; createNode transform -n f; addAttr -ln weight -sn wt -at double rig;"
             "setAttr rig.weight 5; connectAttr rig.weight f.tx");
    MFnDependencyNode fn(nodeNamed("rig"));
    const MObject weight = fn.attribute("weight");
    // The count with weight present; one less means that the attribute is off the node.
    const unsigned withWeight = fn.attributeCount();
    using Names = std::vector<std::string>;
    // Checks presence, value and link together. A null feedsF stands for no incoming link on f.tx,
    // and the value is compared as the text MEL shows.
    auto expectWeight = [&](const char* when, const char* shown, const char* feedsF) {
        EXPECT_EQ(fn.attributeCount(), withWeight) << when;
        EXPECT_EQ(melValue("getAttr rig.weight").display(), shown) << when;
        EXPECT_EQ(melValue("listConnections -s 1 -d 0 -p 1 f.tx").asStringArray(),
                  feedsF ? Names{feedsF} : Names{}) << when;
    };

    MDGModifier remove;
    ASSERT_EQ(remove.removeAttribute(nodeNamed("rig"), weight), MStatus::kSuccess);
    ASSERT_EQ(remove.doIt(), MStatus::kSuccess);
    // Puts the attribute back behind the modifier's back. The modifier still holds its record from
    // doIt: value 5 and the link to f.tx.
    ASSERT_EQ(fn.addAttribute(weight), MStatus::kSuccess);
    melValue("setAttr rig.weight 7");
    {
        dvhost::messages::Capture capture;
        // The record is not applied over the attribute found on the node: the value stays at the
        // user's 7, not 5, and f.tx stays unlinked.
        EXPECT_EQ(remove.undoIt(), MStatus::kSuccess);
        EXPECT_EQ(capture.err(), "// Warning: remove rig.weight: \"rig.weight\" is on the node again; its values and "
                                 "links stay as they are //\n");
    }
    expectWeight("put back by the API", "7", nullptr);
    // This doIt takes a fresh record, value 7 and no link. The undo after it must give back that
    // state and not the 5 and the link of the first removal.
    ASSERT_EQ(remove.doIt(), MStatus::kSuccess);
    EXPECT_EQ(fn.attributeCount(), withWeight - 1);
    ASSERT_EQ(remove.undoIt(), MStatus::kSuccess);
    expectWeight("given back", "7", nullptr);

    // Adds a link again so that the next record holds both a value and a link, which the last
    // check needs.
    melValue("connectAttr rig.weight f.tx");
    ASSERT_EQ(remove.doIt(), MStatus::kSuccess);
    ASSERT_EQ(remove.undoIt(), MStatus::kSuccess);
    // The attribute is on the node when the API takes it off, so the coming doIt finds nothing to
    // remove.
    ASSERT_EQ(fn.removeAttribute(weight), MStatus::kSuccess);
    {
        dvhost::messages::Capture capture;
        // An absent attribute is no error. It must not replace the earlier record with an empty
        // one either, or the undoIt below would have nothing to restore.
        EXPECT_EQ(remove.doIt(), MStatus::kSuccess);
        EXPECT_EQ(fn.attributeCount(), withWeight - 1);
        EXPECT_EQ(remove.undoIt(), MStatus::kSuccess);
        EXPECT_EQ(capture.err(), "");
    }
    // The 7 and the link come from the last removal that really took the attribute, not from the
    // doIt that found none.
    expectWeight("taken off by the API", "7", "rig.weight");
}

// A modifier's rename and a deletion of its node recorded since: the queue's undo
// brings the node back with the values and links it recorded under the new name,
// so undoIt in between leaves the name alone (saying why) rather than rename the
// attribute of a node that is not in the scene.
TEST_F(ModifierTest, UndoItOfARenameLeavesANodeDeletedSince)
{
    melValue("createNode transform -n rig; createNode transform -n f; addAttr -ln weight -sn wt -at double rig;"
             "setAttr rig.weight 5; connectAttr rig.weight f.tx");
    MDGModifier rename;
    ASSERT_EQ(rename.renameAttribute(nodeNamed("rig"), MFnDependencyNode(nodeNamed("rig")).attribute("weight"), "st",
                                     "strength"),
              MStatus::kSuccess);
    ASSERT_EQ(rename.doIt(), MStatus::kSuccess);
    // Goes through MEL and so onto the undo queue, which records the node with the attribute
    // already called "strength".
    melValue("delete rig");
    {
        dvhost::messages::Capture capture;
        // Succeeds with a warning, as there is no node in the scene to change. The attribute keeps
        // the name that the queue's record uses.
        EXPECT_EQ(rename.undoIt(), MStatus::kSuccess);
        EXPECT_EQ(capture.err(), "// Warning: rename rig.weight to strength: \"rig\" no longer exists; its change "
                                 "cannot be undone or redone //\n");
    }
    // A new capture, separate from the one closed above, so that this check covers only what the
    // queue's undo reports.
    dvhost::messages::Capture capture;
    melValue("undo");
    EXPECT_EQ(capture.err(), "");
    using Names = std::vector<std::string>;
    EXPECT_EQ(melValue("listAttr -ud rig").asStringArray(), Names{"strength"});
    EXPECT_DOUBLE_EQ(value("rig.strength"), 5.0);
    EXPECT_EQ(melValue("listConnections -s 1 -d 0 -p 1 f.tx").asStringArray(), Names{"rig.strength"});
}

TEST_F(ModifierTest, AttributeEditsThatCannotBeDoneFailAtDoItAndChangeNothing)
{
    melValue("createNode transform -n rig; addAttr -ln extra rig; setAttr rig.extra 4");
    const MObject rig = nodeNamed("rig");
    MFnDependencyNode fn(rig);
    MFnNumericAttribute numeric;
    // Only the long name matches the existing attribute; the short name "ex2" is free. One
    // clashing name is enough to refuse the add.
    MObject clash = numeric.create("extra", "ex2", MFnNumericData::kDouble);
    struct Case {
        const char* message;
        // Returns the queuing status, which is expected to be success: the fault is to show only
        // at doIt.
        std::function<MStatus(MDGModifier&)> queue;
    };
    // In the "tx" case the short name clashes while "extraTwo" is free; in the last case "e" is
    // fine and the long name starts with a digit. So both names of a rename are checked. The
    // translateX cases cover attributes of the type itself, which can be neither removed nor
    // renamed.
    const Case cases[] = {
        {"already has an attribute named \"extra\"", [&](MDGModifier& m) { return m.addAttribute(rig, clash); }},
        {"is not an attribute added to the node",
         [&](MDGModifier& m) { return m.removeAttribute(rig, fn.attribute("translateX")); }},
        {"already has an attribute named \"tx\"",
         [&](MDGModifier& m) { return m.renameAttribute(rig, fn.attribute("extra"), "tx", "extraTwo"); }},
        {"belongs to the node's type",
         [&](MDGModifier& m) { return m.renameAttribute(rig, fn.attribute("translateX"), "mx", "moveX"); }},
        {"is not a valid attribute name",
         [&](MDGModifier& m) { return m.renameAttribute(rig, fn.attribute("extra"), "e", "2extra"); }},
    };
    for (const Case& c : cases) {
        MDGModifier modifier;
        // Step 1 is valid and sets 9, so the check for 4 below proves a rollback and not merely
        // that step 2 did nothing.
        ASSERT_EQ(modifier.newPlugValueDouble(fn.findPlug("extra"), 9.0), MStatus::kSuccess);
        ASSERT_EQ(c.queue(modifier), MStatus::kSuccess) << c.message; // checked when done
        dvhost::messages::Capture capture;
        EXPECT_EQ(modifier.doIt(), MStatus::kFailure) << c.message;
        EXPECT_TRUE(contains(capture.err(), "step 2")) << capture.err();
        EXPECT_TRUE(contains(capture.err(), c.message)) << capture.err();
        EXPECT_EQ(melValue("listAttr -ud rig").asStringArray(), std::vector<std::string>{"extra"});
        EXPECT_DOUBLE_EQ(value("rig.extra"), 4.0);
    }
    // A null node or an object that is no attribute is refused at once.
    dvhost::messages::Capture capture;
    MDGModifier modifier;
    EXPECT_EQ(modifier.addAttribute(MObject(), clash), MStatus::kInvalidParameter);
    // rig is a valid object but a node, so it is refused as the attribute argument.
    EXPECT_EQ(modifier.removeAttribute(rig, rig), MStatus::kInvalidParameter);
    EXPECT_EQ(modifier.doIt(), MStatus::kSuccess); // nothing was queued
}

TEST_F(ModifierTest, AnglesAndDistancesAreSetInTheUnitsTheyHold)
{
    melValue("createNode transform -n arm");
    MFnDependencyNode arm(nodeNamed("arm"));
    MDGModifier modifier;
    // 90 degrees is pi/2 radians, shown as 90 by MEL; 1 inch is 2.54 cm; 30 arc minutes are half a degree.
    ASSERT_EQ(modifier.newPlugValueMAngle(arm.findPlug("rz"), MAngle(90, MAngle::kDegrees)), MStatus::kSuccess);
    ASSERT_EQ(modifier.newPlugValueMAngle(arm.findPlug("rx"), MAngle(30, MAngle::kAngMinutes)), MStatus::kSuccess);
    ASSERT_EQ(modifier.newPlugValueMDistance(arm.findPlug("tx"), MDistance(1, MDistance::kInches)), MStatus::kSuccess);
    ASSERT_EQ(modifier.doIt(), MStatus::kSuccess);
    // The plug holds radians, so it reads pi/2, where MEL shows the same rotation as 90 on the
    // next line.
    EXPECT_NEAR(arm.findPlug("rz").asDouble(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(value("arm.rz"), 90, 1e-9);
    // 30 arc minutes divided by 60 give half a degree; the unit passed to MAngle is converted and
    // not stored with the value.
    EXPECT_NEAR(value("arm.rx"), 0.5, 1e-9);
    EXPECT_NEAR(value("arm.tx"), 2.54, 1e-12);
    // All three values belong to one batch, so a single undoIt returns the plugs to the 0 of a new
    // transform.
    ASSERT_EQ(modifier.undoIt(), MStatus::kSuccess);
    EXPECT_EQ(value("arm.rz"), 0);
    EXPECT_EQ(value("arm.tx"), 0);
}

} // namespace
