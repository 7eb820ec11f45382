// Attributes added to one node (addAttr): each node keeps its own, scene files
// save and reopen them with their values and connections, a deleted node comes
// back with them, and function sets see them as any other attribute.
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>

#include <numbers>

#include "scene/files/SceneFile.h"
#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;
using graphtest::nodeNamed;

class DynamicAttributes : public FilesTest {};

TEST_F(DynamicAttributes, EachNodeKeepsItsOwn)
{
    melValue("createNode transform -n a; createNode transform -n b;"
             "addAttr -ln extra -at long a; addAttr -ln extra -dt \"string\" b; setAttr a.extra 3;"
             "setAttr -type \"string\" b.extra \"three\"");
    EXPECT_EQ(melValue("getAttr a.extra").asInt(), 3);
    EXPECT_EQ(melValue("getAttr b.extra").asString(), "three");
    EXPECT_FALSE(runMel("getAttr persp.extra").ok);
    // Function sets find it by name, and count it.
    MFnDependencyNode a(nodeNamed("a"));
    MFnDependencyNode persp(nodeNamed("persp"));
    EXPECT_EQ(a.attributeCount(), persp.attributeCount() + 1);
    MStatus status;
    EXPECT_EQ(a.findPlug("extra", &status).asInt(), 3);
    EXPECT_EQ(status, MStatus::kSuccess);
    // A deleted node comes back with its attributes and their values.
    melValue("delete a; undo");
    EXPECT_EQ(melValue("getAttr a.extra").asInt(), 3);
}

// Lookups by name answer from the type's names, then from the node's own: an
// attribute added after a lookup of its name failed is found on that node alone.
// A name that shares its length and its first and last eight letters with one the
// type has (the part the name index hashes) is still told apart.
TEST_F(DynamicAttributes, FindPlugTellsNamesApartAndSeesAttributesAddedLater)
{
    melValue("createNode transform -n a; createNode transform -n b;");
    MFnDependencyNode a(nodeNamed("a"));
    MFnDependencyNode b(nodeNamed("b"));
    struct Case {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"translateX", true},   {"tx", true},        {"t", true},           {"scaleZ", true},
        {"scaleQ", false},      {"TranslateXin", false}, {"rotatePivotTranslateX", true},
        {"rotatePiQotTranslateX", false},            {"", false},           {"extraWeight", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MStatus status;
        a.findPlug(c.name, &status);
        EXPECT_EQ(status, c.found ? MStatus::kSuccess : MStatus::kInvalidParameter);
    }
    melValue("addAttr -ln extraWeight -sn ew -at double -dv 2.5 a");
    for (const char* name : {"extraWeight", "ew"}) {
        SCOPED_TRACE(name);
        MStatus status;
        EXPECT_EQ(a.findPlug(name, &status).asDouble(), 2.5);
        EXPECT_EQ(status, MStatus::kSuccess);
        b.findPlug(name, &status);
        EXPECT_EQ(status, MStatus::kInvalidParameter);
    }
}

TEST_F(DynamicAttributes, AreSavedWithTheirValuesAndConnectionsAndReopened)
{
    melValue("createNode transform -n rig;"
             "addAttr -ln weight -at double -dv 0.5 -min 0 -max 1 -k true rig;"
             "addAttr -ln mode -at enum -en \"off:low=3:high\" rig;"
             "addAttr -ln offset -at float3 rig;"
             "addAttr -ln note -dt \"string\" rig;"
             "setAttr rig.weight 0.75; setAttr rig.mode 4; setAttr rig.offset 1 2 3;"
             "setAttr -type \"string\" rig.note \"left arm\";"
             "createNode transform -n f; connectAttr rig.weight f.tx");
    const std::string text = dvhost::scene::files::sceneText("dyn.ma");
    // "high" counts on from low=3.
    for (const char* line : {"\taddAttr -ci true -k true -sn \"weight\" -ln \"weight\" -at \"double\" -min 0 -max 1 -dv 0.5;\n",
                             "\taddAttr -ci true -sn \"mode\" -ln \"mode\" -at \"enum\" -en \"off=0:low=3:high=4\";\n",
                             "\taddAttr -ci true -sn \"offset\" -ln \"offset\" -at \"float3\";\n",
                             "\taddAttr -ci true -sn \"offsetX\" -ln \"offsetX\" -at \"float\" -p \"offset\";\n",
                             "\taddAttr -ci true -sn \"note\" -ln \"note\" -dt \"string\";\n"})
        EXPECT_TRUE(contains(text, line)) << line << "\n" << text;
    saveNewAndReopen("dyn.ma");
    EXPECT_DOUBLE_EQ(melValue("getAttr f.tx").asFloat(), 0.75);
    EXPECT_EQ(melValue("getAttr rig.mode").asInt(), 4);
    EXPECT_EQ(melValue("getAttr rig.offset").asFloatArray(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(melValue("getAttr rig.note").asString(), "left arm");
    // The limits came back too.
    melValue("setAttr rig.weight -2");
    EXPECT_DOUBLE_EQ(melValue("getAttr rig.weight").asFloat(), 0.0);
}

TEST_F(DynamicAttributes, TheApiAddsAndRemovesThemOnOneNode)
{
    melValue("createNode transform -n a; createNode transform -n b");
    MFnNumericAttribute numeric;
    MObject weight = numeric.create("weight", "wt", MFnNumericData::kDouble, 0.25);
    MFnDependencyNode a(nodeNamed("a")), b(nodeNamed("b"));
    const size_t queued = dvhost::undo::UndoQueue::instance().size();
    ASSERT_EQ(a.addAttribute(weight), MStatus::kSuccess);
    EXPECT_EQ(melValue("listAttr -ud a").asStringArray(), std::vector<std::string>{"weight"});
    EXPECT_DOUBLE_EQ(melValue("getAttr a.wt").asFloat(), 0.25);
    melValue("setAttr a.weight 2; connectAttr a.weight b.tx");
    EXPECT_DOUBLE_EQ(melValue("getAttr b.tx").asFloat(), 2.0);

    // What cannot be added is refused, says why, and changes nothing.
    MObject clash = numeric.create("translateX", "tx2", MFnNumericData::kDouble);
    const std::pair<MObject, const char*> refused[] = {
        {weight, "already an attribute of a node"},               // on a already
        {nodeNamed("b"), "is not an attribute"},                 // a node, not an attribute
        {clash, "already has an attribute named \"translateX\""}, // its name taken on b
    };
    for (const auto& [attribute, message] : refused) {
        dvhost::messages::Capture capture;
        EXPECT_EQ(b.addAttribute(attribute), MStatus::kInvalidParameter) << message;
        EXPECT_TRUE(contains(capture.err(), message)) << capture.err();
    }
    {
        // Only attributes of the one node are added here.
        dvhost::messages::Capture capture;
        MObject other = numeric.create("other", "ot", MFnNumericData::kDouble);
        EXPECT_EQ(b.addAttribute(other, MFnDependencyNode::kExtensionAttr), MStatus::kInvalidParameter);
        EXPECT_TRUE(contains(capture.err(), "kLocalDynamicAttr")) << capture.err();
        EXPECT_EQ(b.addAttribute(other, MFnDependencyNode::kLocalDynamicAttr), MStatus::kSuccess);
        EXPECT_EQ(b.removeAttribute(other), MStatus::kSuccess);
    }
    EXPECT_EQ(melValue("listAttr -ud b").asStringArray(), std::vector<std::string>{});

    // Removing breaks the connection (b.tx keeps the value it had) and frees the attribute for another node.
    {
        dvhost::messages::Capture capture;
        EXPECT_EQ(a.removeAttribute(nodeNamed("a")), MStatus::kInvalidParameter);
        MObject translateX = a.attribute("translateX");
        EXPECT_EQ(a.removeAttribute(translateX), MStatus::kInvalidParameter);
        EXPECT_TRUE(contains(capture.err(), "\"a.translateX\" is not an attribute added to the node")) << capture.err();
    }
    ASSERT_EQ(a.removeAttribute(weight), MStatus::kSuccess);
    EXPECT_FALSE(runMel("getAttr a.weight").ok);
    EXPECT_EQ(melValue("listConnections b.tx").asStringArray(), std::vector<std::string>{});
    EXPECT_DOUBLE_EQ(melValue("getAttr b.tx").asFloat(), 2.0);
    {
        dvhost::messages::Capture capture;
        EXPECT_EQ(a.removeAttribute(weight), MStatus::kInvalidParameter);
        EXPECT_TRUE(contains(capture.err(), "has no attribute \"weight\"")) << capture.err();
    }
    ASSERT_EQ(b.addAttribute(weight), MStatus::kSuccess);
    EXPECT_DOUBLE_EQ(melValue("getAttr b.weight").asFloat(), 0.25);
    // API edits are not undoable: the queue did not grow.
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), queued + 2); // the two MEL edits
}

TEST_F(DynamicAttributes, MultisMatricesUnitsAndCompoundsAreMadeSavedAndReopened)
{
    melValue("createNode transform -n rig; createNode transform -n f;"
             "addAttr -ln weights -m -at double rig; setAttr rig.weights[0] 1.5; setAttr rig.weights[3] 4;"
             "addAttr -ln tags -m -im false -dt \"string\" rig; setAttr -type \"string\" rig.tags[2] \"two\";"
             "addAttr -ln spin -at doubleAngle rig; setAttr rig.spin 90;"
             "addAttr -ln reach -at doubleLinear -dv 2 rig;"
             "addAttr -ln delay -at time rig; setAttr rig.delay 12;"
             "addAttr -ln pose -dt matrix rig; setAttr rig.pose -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1;"
             "addAttr -ln size2 -at long2 rig; setAttr rig.size2 3 4;"
             "addAttr -ln aim -dt double3 rig; setAttr rig.aim -type \"double3\" 1 2 3;"
             // Children named by their own lines, as scripts and files give them; the first an angle.
             "addAttr -ln grip -at double3 rig; addAttr -ln gripA -at doubleAngle -p grip rig;"
             "addAttr -ln gripB -sn gb -at double -p grip rig; addAttr -ln gripZ -at double -p grip rig;"
             "setAttr rig.gripA 45; connectAttr rig.spin f.rz");
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        MFnDependencyNode rig(nodeNamed("rig"));
        const MPlug weights = rig.findPlug("weights");
        EXPECT_TRUE(weights.isArray());
        EXPECT_EQ(weights.numElements(), 2u);
        EXPECT_DOUBLE_EQ(weights.elementByLogicalIndex(3).asDouble(), 4.0);
        EXPECT_DOUBLE_EQ(melValue("getAttr rig.weights[0]").asFloat(), 1.5);
        EXPECT_EQ(melValue("getAttr rig.tags[2]").asString(), "two");
        // Angles are held in radians and shown in degrees: 90 degrees is pi/2, and drives rz unconverted.
        EXPECT_NEAR(rig.findPlug("spin").asDouble(), std::numbers::pi / 2, 1e-12);
        EXPECT_NEAR(melValue("getAttr f.rz").asFloat(), 90.0, 1e-9);
        EXPECT_DOUBLE_EQ(melValue("getAttr rig.reach").asFloat(), 2.0);
        EXPECT_DOUBLE_EQ(melValue("getAttr rig.delay").asFloat(), 12.0);
        const std::vector<double> pose = melValue("getAttr rig.pose").asFloatArray();
        ASSERT_EQ(pose.size(), 16u);
        EXPECT_EQ((std::vector<double>(pose.begin() + 12, pose.end())), (std::vector<double>{5, 6, 7, 1}));
        EXPECT_EQ(melValue("getAttr rig.size2").asFloatArray(), (std::vector<double>{3, 4}));
        EXPECT_EQ(melValue("getAttr rig.aim").asFloatArray(), (std::vector<double>{1, 2, 3}));
        EXPECT_NEAR(rig.findPlug("gripA").asDouble(), std::numbers::pi / 4, 1e-12);
        EXPECT_NEAR(melValue("getAttr rig.gripA").asFloat(), 45.0, 1e-9);
        EXPECT_TRUE(runMel("getAttr rig.gb").ok);
        EXPECT_FALSE(runMel("getAttr rig.gripX").ok); // renamed by its line
    };
    check("as made");
    const std::string text = dvhost::scene::files::sceneText("kinds.ma");
    for (const char* line : {"\taddAttr -ci true -m -sn \"weights\" -ln \"weights\" -at \"double\";\n",
                             "\taddAttr -ci true -m -im false -sn \"tags\" -ln \"tags\" -dt \"string\";\n",
                             "\taddAttr -ci true -sn \"spin\" -ln \"spin\" -at \"doubleAngle\";\n",
                             "\taddAttr -ci true -sn \"reach\" -ln \"reach\" -at \"doubleLinear\" -dv 2;\n",
                             "\taddAttr -ci true -sn \"delay\" -ln \"delay\" -at \"time\";\n",
                             "\taddAttr -ci true -sn \"pose\" -ln \"pose\" -dt \"matrix\";\n",
                             "\taddAttr -ci true -sn \"size2\" -ln \"size2\" -at \"long2\";\n",
                             "\taddAttr -ci true -sn \"gripA\" -ln \"gripA\" -at \"doubleAngle\" -p \"grip\";\n",
                             "\taddAttr -ci true -sn \"gb\" -ln \"gripB\" -at \"double\" -p \"grip\";\n"})
        EXPECT_TRUE(contains(text, line)) << line << "\n" << text;
    saveNewAndReopen("kinds.ma");
    check("reopened");
    // Undo takes a child line's names and unit back.
    melValue("file -f -new; createNode transform -n rig; addAttr -ln grip -at double3 rig;"
             "addAttr -ln gripA -at doubleAngle -p grip rig; undo");
    EXPECT_TRUE(runMel("getAttr rig.gripX").ok);
    EXPECT_FALSE(runMel("getAttr rig.gripA").ok);
}

} // namespace
