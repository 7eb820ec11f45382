// Attributes added to one node (addAttr): each node keeps its own, scene files
// save and reopen them with their values and connections, a deleted node comes
// back with them, and function sets see them as any other attribute.
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>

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
    // plug: the plug's full name (long names) when the name finds one, null when not.
    struct Case {
        const char* name;
        const char* plug;
    };
    auto expectPlugs = [](const MFnDependencyNode& node, std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            MStatus status;
            const MPlug plug = node.findPlug(c.name, &status);
            EXPECT_EQ(status, c.plug ? MStatus::kSuccess : MStatus::kInvalidParameter);
            if (c.plug)
                EXPECT_EQ(plug.name().str(), c.plug);
            else
                EXPECT_TRUE(plug.isNull());
        }
    };
    expectPlugs(a, {
        {"translateX", "a.translateX"}, {"tx", "a.translateX"},     {"t", "a.translate"},
        {"scaleZ", "a.scaleZ"},         {"scaleQ", nullptr},        {"TranslateXin", nullptr},
        {"rotatePivotTranslateX", "a.rotatePivotTranslateX"},      {"rotatePiQotTranslateX", nullptr},
        {"", nullptr},                  {"extraWeight", nullptr},
        // Plug paths (looked for only once the whole name is not found), the '.' early and late,
        // in names shorter than eight, of eight to sixteen and longer than sixteen letters.
        {"t.tx", "a.translateX"},       {"t.translateX", "a.translateX"}, {"translate.translateX", "a.translateX"},
        {"rotatePivot.rotatePivotX", "a.rotatePivotX"},            {"t.nothing", nullptr},
        {"scale.sx", "a.scaleX"},       {"translate.tx", "a.translateX"}, {"rotatePivot.rpx", "a.rotatePivotX"},
        // Brackets without a dot that make no element path.
        {"translate[0]", nullptr},      {"translateX]", nullptr},   {"t[0", nullptr}, {"[0]", nullptr},
    });
    // A plain name found missing is answered from memory for the next node of the
    // type; a name of the same length that differs from it only in its first or
    // only in its last eight letters is still looked up. The last one stays in
    // memory for a node that gains an attribute of that name (below).
    expectPlugs(b, {
        {"TranslateXin", nullptr}, {"TranslateXin", nullptr},
        {"translateQ", nullptr},   {"translateX", "b.translateX"},
        {"qranslateX", nullptr},   {"translateX", "b.translateX"},
        {"extraWeight", nullptr},
    });
    // Element paths, the '[' in the middle and at the end, an element's child, and
    // element paths that are not closed or not numbered.
    melValue("curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -n crv");
    MFnDependencyNode shape(nodeNamed("crvShape"));
    expectPlugs(shape, {
        {"controlPoints[1]", "crvShape.controlPoints[1]"},
        {"controlPoints[1].xValue", "crvShape.controlPoints[1].xValue"},
        {"controlPoints[2]", "crvShape.controlPoints[2]"},
        {"cv[2].xv", "crvShape.controlPoints[2].xValue"},
        {"controlPoints[1", nullptr},   {"controlPoints]", nullptr}, {"controlPoints[x]", nullptr},
        {"controlPoints[1]x", nullptr}, {"controlPoints[0:1]", nullptr},
    });
    melValue("addAttr -ln extraWeight -sn ew -at double -dv 2.5 a");
    for (const char* name : {"extraWeight", "ew"}) {
        SCOPED_TRACE(name);
        MStatus status;
        EXPECT_EQ(a.findPlug(name, &status).asDouble(), 2.5);
        EXPECT_EQ(status, MStatus::kSuccess);
        b.findPlug(name, &status);
        EXPECT_EQ(status, MStatus::kInvalidParameter);
    }
    // A node with attributes of its own still tells the others apart.
    expectPlugs(a, {
        {"TranslateXin", nullptr}, {"extraWeightX", nullptr}, {"tx", "a.translateX"}, {"translate.tx", "a.translateX"},
    });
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

TEST_F(DynamicAttributes, ACompoundOfMixedNumbersFromTheApiIsSavedAndReopenedWhole)
{
    // A double with limits, a long and an angle: no typed compound (double3...) holds
    // all three, so the file gives the compound its count and each child its own line.
    melValue("createNode transform -n rig");
    MFnNumericAttribute numeric;
    MObject gain = numeric.create("gain", "gn", MFnNumericData::kDouble, 0.5);
    numeric.setMin(0.0);
    numeric.setMax(2.0);
    MObject steps = numeric.create("steps", "st", MFnNumericData::kLong, 3);
    MFnUnitAttribute unit;
    MObject tilt = unit.create("tilt", "tl", MFnUnitAttribute::kAngle);
    MObject mix = numeric.create("mix", "mx", gain, steps, tilt);
    MFnDependencyNode node(nodeNamed("rig"));
    ASSERT_EQ(node.addAttribute(mix), MStatus::kSuccess);
    melValue("setAttr rig.gain 1.25; setAttr rig.steps 7; setAttr rig.tilt 30");

    const std::string text = dvhost::scene::files::sceneText("mixed.ma");
    for (const char* line : {"\taddAttr -ci true -sn \"mx\" -ln \"mix\" -at \"compound\" -nc 3;\n",
                             "\taddAttr -ci true -sn \"gn\" -ln \"gain\" -at \"double\" -min 0 -max 2 -dv 0.5 -p \"mix\";\n",
                             "\taddAttr -ci true -sn \"st\" -ln \"steps\" -at \"long\" -dv 3 -p \"mix\";\n",
                             "\taddAttr -ci true -sn \"tl\" -ln \"tilt\" -at \"doubleAngle\" -p \"mix\";\n"})
        EXPECT_TRUE(contains(text, line)) << line << "\n" << text;
    saveNewAndReopen("mixed.ma");

    struct Child {
        const char* name;
        MFnNumericData::Type type;
        MFnUnitAttribute::Type unit;
        double shown; // as getAttr gives it: the angle in degrees
    };
    const Child children[] = {
        {"gain", MFnNumericData::kDouble, MFnUnitAttribute::kInvalid, 1.25},
        {"steps", MFnNumericData::kLong, MFnUnitAttribute::kInvalid, 7},
        {"tilt", MFnNumericData::kDouble, MFnUnitAttribute::kAngle, 30},
    };
    MFnDependencyNode reopened(nodeNamed("rig"));
    const MPlug compound = reopened.findPlug("mix");
    ASSERT_FALSE(compound.isNull());
    ASSERT_EQ(compound.numChildren(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        const Child& expected = children[i];
        SCOPED_TRACE(expected.name);
        const MPlug child = compound.child(i);
        EXPECT_EQ(child.partialName(false, false, false, false, false, true), MString(expected.name));
        EXPECT_EQ(MFnNumericAttribute(child.attribute()).unitType(), expected.type);
        EXPECT_EQ(MFnUnitAttribute(child.attribute()).unitType(), expected.unit);
        EXPECT_NEAR(melValue(std::string("getAttr rig.") + expected.name).asFloat(), expected.shown, 1e-9);
    }
    EXPECT_NEAR(reopened.findPlug("tilt").asDouble(), std::numbers::pi / 6, 1e-12); // held in radians
    // The limits and defaults came back with them.
    melValue("setAttr rig.gain 5");
    EXPECT_DOUBLE_EQ(melValue("getAttr rig.gain").asFloat(), 2.0);
}

TEST_F(DynamicAttributes, ATripleOfDoublesFromTheApiReopensWithItsOwnChildren)
{
    // A double3 "c" made by the API, its children named and set as each case says,
    // added to "a" after the case's own attribute (if any): the file reopens to the
    // same attributes, in the same order, with the same values and numbers.
    using Names = std::vector<std::string>;
    struct Case {
        const char* label;
        Names children;
        const char* before; // MEL run on a first
        bool limitFirst = false; // the first child kept within 0..1
        bool keySecond = false;  // the second child keyable, the others not
        Names listed; // listAttr -ud a after reopening
    };
    const Case cases[] = {
        {"named as its own", {"cX", "cY", "cZ"}, "", false, false, {"c", "cX", "cY", "cZ"}},
        {"named freely", {"red", "green", "blue"}, "", false, false, {"c", "red", "green", "blue"}},
        {"its own names out of order", {"cY", "cX", "cZ"}, "", false, false, {"c", "cY", "cX", "cZ"}},
        {"a child with a range", {"cX", "cY", "cZ"}, "", true, false, {"c", "cX", "cY", "cZ"}},
        {"one child keyable", {"cX", "cY", "cZ"}, "", false, true, {"c", "cX", "cY", "cZ"}},
        {"one renamed, its old name taken before",
         {"red", "cY", "cZ"},
         "addAttr -ln cX -at double a; setAttr a.cX 9",
         false,
         false,
         {"cX", "c", "red", "cY", "cZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        melValue("file -f -new; createNode transform -n a");
        if (*c.before) melValue(c.before);
        MFnNumericAttribute numeric;
        MObject children[3];
        for (int i = 0; i < 3; ++i) {
            children[i] = numeric.create(c.children[i].c_str(), c.children[i].c_str(), MFnNumericData::kDouble);
            if (i == 0 && c.limitFirst) {
                numeric.setMin(0.0);
                numeric.setMax(1.0);
            }
            numeric.setKeyable(i == 1 && c.keySecond);
        }
        MObject compound = numeric.create("c", "c", children[0], children[1], children[2]);
        numeric.setKeyable(false);
        MFnDependencyNode node(nodeNamed("a"));
        ASSERT_EQ(node.addAttribute(compound), MStatus::kSuccess);
        const std::vector<double> values{0.25, 2.5, 3.5}; // within the first child's range
        for (int i = 0; i < 3; ++i) melValue("setAttr a." + c.children[i] + " " + std::to_string(values[i]));

        saveNewAndReopen("triple.ma");
        EXPECT_EQ(melValue("listAttr -ud a").asStringArray(), c.listed);
        EXPECT_EQ(melValue("getAttr a.c").asFloatArray(), values);
        if (*c.before) {
            EXPECT_DOUBLE_EQ(melValue("getAttr a.cX").asFloat(), 9.0);
        }
        MFnDependencyNode reopened(nodeNamed("a"));
        const MPlug plug = reopened.findPlug("c");
        ASSERT_FALSE(plug.isNull());
        EXPECT_EQ(MFnNumericAttribute(plug.attribute()).unitType(), MFnNumericData::k3Double);
        ASSERT_EQ(plug.numChildren(), 3u);
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(plug.child(i).partialName(false, false, false, false, false, true), MString(c.children[i].c_str()));
            EXPECT_EQ(plug.child(i).isKeyable(), i == 1 && c.keySecond) << i;
        }
        melValue("setAttr a." + c.children[0] + " 5");
        EXPECT_DOUBLE_EQ(melValue("getAttr a." + c.children[0]).asFloat(), c.limitFirst ? 1.0 : 5.0);
    }
}

TEST_F(DynamicAttributes, AFileCompoundCutShortOrWithABadChildKeepsWhatItCan)
{
    // Hand-written files: each warns at the compound's (or the bad child's) line.
    struct Case {
        const char* lines;
        const char* warning;
        std::vector<std::string> added; // listAttr -ud rig afterwards
    };
    const Case cases[] = {
        {"addAttr -ln mix -at compound -nc 2;", "followed by none of its children; not added", {}},
        {"addAttr -ln mix -at compound -nc 2; addAttr -ln a -dt \"string\" -p mix; addAttr -ln b -at short -p mix;"
         "addAttr -ln c -at bool -p mix;",
         "a child of compound \"mix\" is one number", {"mix", "b", "c"}},
        {"addAttr -ln mix -at compound -nc 2; addAttr -ln a -at long -p mix; addAttr -ln a -at short -p mix;"
         "addAttr -ln b -at short -p mix;",
         "compound \"mix\" already has a child named \"a\"", {"mix", "a", "b"}},
        {"addAttr -ln mix -at compound; addAttr -ln a -at long -p mix;", "needs -nc", {}},
        {"addAttr -ln mix -at compound -nc 1 -dv 2; addAttr -ln a -at long -p mix;", "holds no value of its own", {}},
        // Last: its value is checked after.
        {"addAttr -ln mix -at compound -nc 2; addAttr -ln a -at long -p mix; setAttr .a 4;",
         "compound \"mix\" is followed by 1 of its 2 children; added with those", {"mix", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const fs::path file = folder / "cut.ma";
        writeFile(file, std::string("//Maya ASCII scene\ncreateNode transform -n \"rig\";\n") + c.lines + "\n");
        melValue("file -f -new");
        const auto r = runMel("file -o " + melPath(file));
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(contains(r.err, c.warning)) << r.err;
        EXPECT_EQ(melValue("listAttr -ud rig").asStringArray(), c.added);
    }
    EXPECT_EQ(melValue("getAttr rig.a").asInt(), 4);
}

TEST_F(DynamicAttributes, MelMakesACompoundFromItsChildLinesAndUndoesItAsOneStep)
{
    melValue("createNode transform -n rig; createNode transform -n other;"
             "addAttr -ln mix -sn mx -at compound -nc 2 rig; addAttr -ln count -at long -dv 2 -p mix rig");
    // Not on the node until its last child is given.
    EXPECT_FALSE(runMel("getAttr rig.count").ok);
    EXPECT_EQ(melValue("listAttr -ud rig").asStringArray(), std::vector<std::string>{});
    // Refused child lines change nothing; the compound still waits for its second child.
    const std::pair<const char*, const char*> refused[] = {
        {"addAttr -ln count -at short -p mix rig", "already has a child named \"count\""},
        {"addAttr -ln label -dt \"string\" -p mix rig", "is one number"},
        {"addAttr -ln turn -at doubleAngle -p mix rig other", "\"mix\" is no compound being made on \"other\""},
        {"addAttr -ln mix2 -at compound rig", "needs -nc"},
    };
    for (const auto& [command, message] : refused) {
        const auto r = runMel(command);
        EXPECT_FALSE(r.ok) << command;
        EXPECT_TRUE(contains(r.err, message)) << command << "\n" << r.err;
    }
    EXPECT_FALSE(runMel("getAttr other.turn").ok);
    melValue("addAttr -ln turn -at doubleAngle -p mix rig; setAttr rig.count 5; setAttr rig.turn 90");
    EXPECT_EQ(melValue("listAttr -ud rig").asStringArray(), (std::vector<std::string>{"mix", "count", "turn"}));
    EXPECT_EQ(melValue("getAttr rig.mix").asFloatArray(), (std::vector<double>{5, 90}));
    MFnDependencyNode rig(nodeNamed("rig"));
    EXPECT_NEAR(rig.findPlug("turn").asDouble(), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(MFnNumericAttribute(rig.attribute("count")).unitType(), MFnNumericData::kLong);
    saveNewAndReopen("melmix.ma");
    EXPECT_EQ(melValue("getAttr rig.mix").asFloatArray(), (std::vector<double>{5, 90}));

    // On two nodes at once, each its own; undo takes both compounds away in one step, redo brings them back.
    melValue("file -f -new; createNode transform -n rig; createNode transform -n other;"
             "addAttr -ln mix -at compound -nc 2 rig other; addAttr -ln a -at long -p mix rig other;"
             "addAttr -ln b -p mix rig other; setAttr rig.b 1.5");
    EXPECT_DOUBLE_EQ(melValue("getAttr rig.b").asFloat(), 1.5);
    EXPECT_DOUBLE_EQ(melValue("getAttr other.b").asFloat(), 0.0);
    melValue("undo; undo");
    for (const char* node : {"rig", "other"})
        EXPECT_EQ(melValue(std::string("listAttr -ud ") + node).asStringArray(), std::vector<std::string>{}) << node;
    melValue("redo");
    for (const char* node : {"rig", "other"})
        EXPECT_EQ(melValue(std::string("listAttr -ud ") + node).asStringArray(), (std::vector<std::string>{"mix", "a", "b"}))
            << node;
}

} // namespace
