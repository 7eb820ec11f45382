// duplicate's flags and what a copy keeps (values, locks, added attributes), and
// group -uag. Every expected value is worked out in the comments beside it.
#include <maya/MFnTransform.h>

#include "dag_test_support.h"

namespace {

using namespace dagtest;
using Names = std::vector<std::string>;

class DuplicateTest : public DagTest {
protected:
    static Names names(const std::string& text) { return melOk(text).asStringArray(); }
    static double number(const std::string& text) { return melOk(text).asFloat(); }
    static size_t count(const std::string& type) { return names("ls -type " + type).size(); }
};

TEST_F(DuplicateTest, ACopyKeepsValuesLocksAndAddedAttributes)
{
    melOk("createNode transform -n box; xform -t 1 2 3 box; addAttr -ln weight -dv 0.5 box; setAttr box.weight 0.25;"
          "setAttr -l on box.tx; setAttr -l on box.weight; createNode transform -n inner -p box; setAttr -l on inner.r");
    EXPECT_EQ(names("duplicate box"), (Names{"box1", "inner1"}));
    EXPECT_EQ(number("getAttr box1.ty"), 2);
    EXPECT_EQ(number("getAttr box1.weight"), 0.25);
    // Locked where the original is locked, and only there.
    const std::pair<const char*, int> locks[] = {{"box1.tx", 1}, {"box1.ty", 0}, {"box1.weight", 1}, {"inner1.rz", 1},
                                                 {"inner1.tx", 0}};
    for (const auto& [plug, locked] : locks) EXPECT_EQ(melOk(std::string("getAttr -l ") + plug).asInt(), locked) << plug;
    MelRun refused = mel("setAttr box1.tx 5");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.err.find("is locked"), std::string::npos) << refused.err;
    EXPECT_EQ(number("getAttr box1.tx"), 1);
    // The copy's attribute is its own: deleting it leaves the original's.
    melOk("setAttr -l off box1.weight; deleteAttr box1.weight");
    EXPECT_EQ(number("getAttr box.weight"), 0.25);
    melOk("undo; undo; undo"); // deleteAttr, the unlock, the duplicate
    EXPECT_EQ(dvhost::scene::Scene::instance().find("box1"), nullptr);
    melOk("redo");
    EXPECT_EQ(melOk("getAttr -l box1.tx").asInt(), 1);

    // -po copies the transform alone; -rc names the children anew, as this host always does.
    EXPECT_EQ(names("duplicate -po box"), Names{"box2"});
    EXPECT_EQ(names("listRelatives box2"), Names{});
    EXPECT_EQ(names("duplicate -rc box"), (Names{"box3", "inner2"}));
}

TEST_F(DuplicateTest, InputConnectionsComeFromTheSameSources)
{
    // driver.tx drives driven.ty directly and driven.rx through a conversion node
    // (a plain 3 is 3 degrees on an angle).
    melOk("createNode transform -n driver; createNode transform -n driven; connectAttr driver.tx driven.ty;"
          "connectAttr driver.tx driven.rx; setAttr driver.tx 3");
    EXPECT_EQ(count("unitConversion"), 1u);
    EXPECT_EQ(names("duplicate -ic driven"), Names{"driven1"});
    EXPECT_EQ(names("listConnections -p 1 driven1.ty"), Names{"driver.translateX"});
    EXPECT_EQ(names("listConnections -p 1 -scn 1 driven1.rx"), Names{"driver.translateX"});
    EXPECT_NEAR(number("getAttr driven1.rx"), 3, 1e-9);
    EXPECT_EQ(count("unitConversion"), 2u); // its own conversion node
    melOk("setAttr driver.tx 4");
    EXPECT_EQ(number("getAttr driven1.ty"), 4);
    // Without -ic nothing is linked; undo of -ic takes its links and conversion node.
    EXPECT_EQ(names("duplicate driven"), Names{"driven2"});
    EXPECT_EQ(names("listConnections driven2"), Names{});
    melOk("undo; undo; undo"); // the second duplicate, the setAttr, the first duplicate
    EXPECT_EQ(count("unitConversion"), 1u);
    EXPECT_EQ(names("listConnections -d 1 -s 0 driver"), (Names{"driven", "unitConversion1"}));
}

TEST_F(DuplicateTest, UpstreamNodesAreCopiedAndDagDriversShared)
{
    EXPECT_EQ(names("polyCube -w 2 -n box"), (Names{"box", "polyCube1"}));
    melOk("createNode transform -n driver; connectAttr driver.ty box.tx; setAttr driver.ty 7");
    EXPECT_EQ(names("duplicate -un box"), (Names{"box1", "polyCube2"}));
    EXPECT_EQ(names("listConnections -s 1 -d 0 boxShape1"), Names{"polyCube2"});
    EXPECT_EQ(number("getAttr polyCube2.w"), 2);
    EXPECT_EQ(names("listConnections -p 1 box1.tx"), Names{"driver.translateY"}); // linked, not copied
    EXPECT_EQ(number("getAttr box1.tx"), 7);
    melOk("undo");
    EXPECT_EQ(names("ls -type polyCube"), Names{"polyCube1"});
    EXPECT_EQ(names("listConnections -d 1 -s 0 driver"), Names{"box"});
}

TEST_F(DuplicateTest, SmartTransformRepeatsTheLastStep)
{
    melOk("createNode transform -n step");
    EXPECT_EQ(names("duplicate step"), Names{"step1"});
    melOk("setAttr step1.tx 2; setAttr step1.ry 30; setAttr step1.sx 2");
    // The step from step to step1 again: tx 2 + 2, ry 30 + 30, sx 2 * 2; then once more.
    EXPECT_EQ(names("duplicate -st step1"), Names{"step2"});
    EXPECT_NEAR(number("getAttr step2.tx"), 4, 1e-9);
    EXPECT_NEAR(number("getAttr step2.ry"), 60, 1e-9);
    EXPECT_NEAR(number("getAttr step2.sx"), 4, 1e-9);
    EXPECT_EQ(names("duplicate -st step2"), Names{"step3"});
    EXPECT_NEAR(number("getAttr step3.tx"), 6, 1e-9);
    EXPECT_NEAR(number("getAttr step3.sx"), 8, 1e-9);
    // An object the last duplicate did not make is copied as it is.
    EXPECT_EQ(names("duplicate -st step1"), Names{"step4"});
    EXPECT_NEAR(number("getAttr step4.tx"), 2, 1e-9);
}

TEST_F(DuplicateTest, GroupUsesAGivenTransform)
{
    // holder at x 5; a at x 1 keeps its world place under it: local x 1 - 5 = -4.
    melOk("createNode transform -n holder; xform -t 5 0 0 holder; createNode transform -n a; xform -t 1 0 0 a;"
          "createNode transform -n b");
    const size_t transforms = count("transform");
    EXPECT_EQ(melOk("group -uag holder a b").asString(), "holder");
    EXPECT_EQ(count("transform"), transforms);
    EXPECT_EQ(names("listRelatives holder"), (Names{"a", "b"}));
    EXPECT_NEAR(number("getAttr a.tx"), -4, 1e-9);
    EXPECT_EQ(number("getAttr holder.tx"), 5);
    // Under -p the given group keeps its own place in the world: upper at y 10, so ty -10.
    melOk("createNode transform -n upper; xform -t 0 10 0 upper; createNode transform -n g2; createNode transform -n c");
    melOk("group -uag g2 -p upper c");
    EXPECT_EQ(pathOf("c").fullPathName(), "|upper|g2|c");
    EXPECT_NEAR(number("getAttr g2.ty"), -10, 1e-9);
    melOk("undo");
    EXPECT_EQ(pathOf("g2").fullPathName(), "|g2");
    EXPECT_EQ(pathOf("c").fullPathName(), "|c");

    melOk("spaceLocator -n loc");
    const std::pair<const char*, const char*> refused[] = {
        {"group -uag holder c", "is not under the world or has children"},
        {"group -uag locShape c", "locShape is not a transform"},
        {"group -uag g2 -n other c", "give -n or -uag"},
        {"group -uag g2 -em", "-uag gives the group"},
        {"group -uag c c", "cannot group itself"},
        {"group -uag nothing c", "No object matches name: nothing"},
    };
    for (const auto& [text, message] : refused) {
        MelRun r = mel(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_NE(r.err.find(message), std::string::npos) << text << "\n" << r.err;
    }
    EXPECT_EQ(pathOf("c").fullPathName(), "|c");
}

} // namespace
