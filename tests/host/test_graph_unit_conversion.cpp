// Conversion nodes between angles and plain numbers: made by connectAttr and
// scene files, seen by listConnections (and looked past with -scn), taken away
// with the pair they stand between, saved, and met by graph walks.
#include <cmath>
#include <numbers>

#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>

#include "scene/SceneError.h"
#include "scene/graph/Graph.h"
#include "test_files_support.h"

namespace {

using namespace filestest;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;
using Names = std::vector<std::string>;

// From an angle the plain number shows degrees: 180/pi; to an angle, pi/180.
constexpr double kToDegrees = 57.29577951308232;
constexpr double kToRadians = 0.017453292519943295;

class UnitConversions : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        melValue("createNode transform -n a; createNode transform -n b");
    }
    static Names conversions() { return melValue("ls -type unitConversion").asStringArray(); }
    static double get(const std::string& plug) { return melValue("getAttr " + plug).asFloat(); }
    static MPlug plugOf(const char* node, const char* attribute)
    {
        MSelectionList list;
        list.add(node);
        MObject object;
        list.getDependNode(0, object);
        return MFnDependencyNode(object).findPlug(attribute);
    }
};

TEST_F(UnitConversions, OnlyAnAngleMeetingAPlainNumberGetsANodeWithItsFactor)
{
    struct Case {
        const char* source;
        const char* destination;
        double factor; // 0: linked directly
        double set;    // MEL value given to the source
        double shown;  // what getAttr shows on the destination
        Names links;   // the conversion node's, as listConnections -p 1 -c 1 gives them
    } cases[] = {
        // 90 degrees are pi/2 radians; shown as a plain number they are 90 again.
        {"a.rx", "b.tx", kToDegrees, 90, 90,
         {"unitConversion1.input", "a.rotateX", "unitConversion1.output", "b.translateX"}},
        // 90 plain becomes pi/2 radians, which MEL shows as 90 degrees.
        {"a.tx", "b.rz", kToRadians, 90, 90,
         {"unitConversion1.input", "a.translateX", "unitConversion1.output", "b.rotateZ"}},
        {"a.tx", "b.ty", 0, 4, 4, {}},
        {"a.ry", "b.ry", 0, 30, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        melValue(std::string("connectAttr ") + c.source + " " + c.destination);
        melValue(std::string("setAttr ") + c.source + " " + std::to_string(c.set));
        EXPECT_NEAR(get(c.destination), c.shown, 1e-9);
        Names feeding = melValue(std::string("listConnections -s 1 -d 0 ") + c.destination).asStringArray();
        ASSERT_EQ(feeding.size(), 1u);
        if (c.factor == 0) {
            EXPECT_EQ(feeding[0], std::string(c.source).substr(0, 1));
        } else {
            EXPECT_EQ(feeding[0], "unitConversion1");
            EXPECT_EQ(melValue("nodeType unitConversion1").asString(), "unitConversion");
            EXPECT_DOUBLE_EQ(get("unitConversion1.conversionFactor"), c.factor);
            EXPECT_EQ(melValue("listConnections -p 1 -c 1 unitConversion1").asStringArray(), c.links);
        }
        melValue(std::string("disconnectAttr ") + c.source + " " + c.destination);
        EXPECT_EQ(conversions(), Names{});
        EXPECT_EQ(melValue("listConnections b").asStringArray(), Names{});
    }
    // The radians themselves, through the API: pi/2.
    melValue("connectAttr a.tx b.rz; setAttr a.tx 90");
    EXPECT_NEAR(plugOf("b", "rz").asDouble(), std::numbers::pi / 2, 1e-12);
}

// A compound of angles meeting a compound of plain numbers is converted whole
// through one node, each value by the same factor as a single plug's.
TEST_F(UnitConversions, CompoundsConvertWholeThroughOneNode)
{
    struct Case {
        const char* source;
        const char* destination;
        double factor;
        double set[3];    // MEL values given to the source
        double shown[3];  // what getAttr shows on the destination: the same numbers
        double held[3];   // the destination's own values through the API
    } cases[] = {
        // 90 45 -30 degrees are pi/2, pi/4, -pi/6 radians; 180/pi makes them 90 45 -30 again.
        {"a.r", "b.t", kToDegrees, {90, 45, -30}, {90, 45, -30}, {90, 45, -30}},
        // 90 180 -45 plain become pi/2, pi, -pi/4 radians, shown as 90 180 -45 degrees.
        {"a.t", "b.r", kToRadians, {90, 180, -45}, {90, 180, -45},
         {std::numbers::pi / 2, std::numbers::pi, -std::numbers::pi / 4}},
    };
    const char* axes[] = {"x", "y", "z"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        melValue("file -f -new; createNode transform -n a; createNode transform -n b");
        melValue(std::string("connectAttr ") + c.source + " " + c.destination);
        EXPECT_EQ(conversions(), Names{"unitConversion1"});
        EXPECT_DOUBLE_EQ(get("unitConversion1.cf"), c.factor);
        const std::string longSource = c.source[2] == 'r' ? "a.rotate" : "a.translate";
        const std::string longDestination = c.destination[2] == 'r' ? "b.rotate" : "b.translate";
        EXPECT_EQ(melValue("listConnections -p 1 -c 1 unitConversion1").asStringArray(),
                  (Names{"unitConversion1.input", longSource, "unitConversion1.output", longDestination}));
        melValue(std::string("setAttr ") + c.source + " " + std::to_string(c.set[0]) + " " + std::to_string(c.set[1]) +
                 " " + std::to_string(c.set[2]));
        // The last child read first: a part of the compound takes its own value.
        for (int i : {2, 0, 1}) {
            const std::string plug = std::string(c.destination) + axes[i];
            EXPECT_NEAR(get(plug), c.shown[i], 1e-9) << plug;
            EXPECT_NEAR(plugOf("b", (std::string(c.destination + 2) + axes[i]).c_str()).asDouble(), c.held[i], 1e-12) << plug;
        }
        EXPECT_EQ(melValue(std::string("listConnections -s 1 -d 0 -scn 1 -p 1 ") + c.destination).asStringArray(),
                  Names{longSource});
        // The part of a fed compound is fed too: it cannot be set.
        auto r = runMel(std::string("setAttr ") + c.destination + "y 1");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(contains(r.err, "is connected from \"unitConversion1.output\"")) << r.err;

        melValue(std::string("disconnectAttr ") + c.source + " " + c.destination);
        EXPECT_EQ(conversions(), Names{});
        EXPECT_NEAR(get(std::string(c.destination) + "z"), c.shown[2], 1e-9) << "the last value stays";
        melValue("undo");
        melValue(std::string("setAttr ") + c.source + " 1 2 3");
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(get(std::string(c.destination) + axes[i]), i + 1, 1e-9);
    }
}

// The node's own plugs give the compound's values whole.
TEST_F(UnitConversions, TheNodeShowsTheNumbersItConverts)
{
    melValue("connectAttr a.r b.t; setAttr a.r 90 0 -180");
    const std::vector<double> radians{std::numbers::pi / 2, 0, -std::numbers::pi};
    const auto input = melValue("getAttr unitConversion1.input").asFloatArray();
    ASSERT_EQ(input.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(input[i], radians[i], 1e-12);
    const auto output = melValue("getAttr unitConversion1.output").asFloatArray();
    ASSERT_EQ(output.size(), 3u);
    EXPECT_NEAR(output[0], 90, 1e-9);
    EXPECT_NEAR(output[2], -180, 1e-9);
    // Unfed, the input holds the number it is given.
    melValue("createNode unitConversion -n loose; setAttr loose.cf 2; setAttr loose.input 1.5");
    EXPECT_DOUBLE_EQ(get("loose.output"), 3);
    EXPECT_FALSE(runMel("setAttr loose.output 1").ok);
}

// Every way of linking goes through one decision: the API's modifier makes a node
// too, and the graph refuses to link an angle and a plain number directly.
TEST_F(UnitConversions, NoCallerLinksAnAngleAndANumberDirectly)
{
    MDGModifier modifier;
    ASSERT_TRUE(modifier.connect(plugOf("a", "rotate"), plugOf("b", "translate")));
    ASSERT_TRUE(modifier.doIt());
    EXPECT_EQ(conversions(), Names{"unitConversion1"});
    melValue("setAttr a.r 0 30 0");
    EXPECT_NEAR(get("b.ty"), 30, 1e-9);
    ASSERT_TRUE(modifier.undoIt());
    EXPECT_EQ(conversions(), Names{});

    using dvhost::scene::Scene;
    auto* a = Scene::instance().find("a");
    auto* b = Scene::instance().find("b");
    for (auto [from, to] : {std::pair{"rx", "tx"}, std::pair{"t", "r"}}) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        try {
            dvhost::scene::connect(Scene::instance().shared(*a)->plug(*a->type().findAttribute(from)),
                                   Scene::instance().shared(*b)->plug(*b->type().findAttribute(to)));
            ADD_FAILURE() << "linked directly";
        } catch (const dvhost::scene::SceneError& e) {
            EXPECT_TRUE(contains(e.what(), "through a unitConversion node")) << e.what();
        }
        EXPECT_EQ(melValue("listConnections b").asStringArray(), Names{});
    }
}

TEST_F(UnitConversions, ListConnectionsSeesTheNodeAndLooksPastItWhenAsked)
{
    melValue("createNode transform -n c; connectAttr a.rx b.tx; connectAttr a.rx c.ry");
    EXPECT_EQ(melValue("listConnections -s 0 -d 1 a").asStringArray(), (Names{"unitConversion1", "c"}));
    EXPECT_EQ(melValue("listConnections -s 0 -d 1 -scn 1 a").asStringArray(), (Names{"b", "c"}));
    EXPECT_EQ(melValue("listConnections -p 1 -scn 1 a.rx").asStringArray(), (Names{"b.translateX", "c.rotateY"}));
    EXPECT_EQ(melValue("listConnections -s 1 -d 0 b").asStringArray(), Names{"unitConversion1"});
    EXPECT_EQ(melValue("listConnections -s 1 -d 0 -scn 1 -p 1 -c 1 b").asStringArray(), (Names{"b.translateX", "a.rotateX"}));
    EXPECT_EQ(melValue("listConnections -scn 0 b").asStringArray(), Names{"unitConversion1"});
}

TEST_F(UnitConversions, TheNodeGoesWithEitherEndOrItsPairAndUndoBringsItBack)
{
    // Either side of the node disconnected leaves it converting for nobody: it goes too.
    const char* removals[] = {"disconnectAttr a.rx b.tx", "disconnectAttr unitConversion1.output b.tx",
                              "disconnectAttr a.rx unitConversion1.input", "delete a", "delete b"};
    for (const char* removal : removals) {
        SCOPED_TRACE(removal);
        melValue("file -f -new; createNode transform -n a; createNode transform -n b; connectAttr a.rx b.tx; setAttr a.rx 10");
        melValue(removal);
        EXPECT_EQ(conversions(), Names{});
        melValue("undo");
        EXPECT_EQ(conversions(), Names{"unitConversion1"});
        EXPECT_DOUBLE_EQ(get("unitConversion1.cf"), kToDegrees);
        melValue("redo");
        EXPECT_EQ(conversions(), Names{});
        melValue("undo; setAttr a.rx 20");
        EXPECT_NEAR(get("b.tx"), 20, 1e-9);
    }
    // Undoing the connection takes the node too; redoing brings the same one back.
    melValue("file -f -new; createNode transform -n a; createNode transform -n b; setAttr b.tx 3; connectAttr a.rx b.tx");
    melValue("undo");
    EXPECT_EQ(conversions(), Names{});
    EXPECT_EQ(get("b.tx"), 3);
    melValue("redo; setAttr a.rx 45");
    EXPECT_EQ(melValue("listConnections -s 1 -d 0 b").asStringArray(), Names{"unitConversion1"});
    EXPECT_NEAR(get("b.tx"), 45, 1e-9);
}

// A conversion node that still converts for another plug stays when one of its
// outputs is disconnected; the last one takes it away.
TEST_F(UnitConversions, ANodeFeedingAnotherPlugStays)
{
    melValue("createNode transform -n c; connectAttr a.rx b.tx; connectAttr unitConversion1.output c.ty; setAttr a.rx 15");
    melValue("disconnectAttr unitConversion1.output b.tx");
    EXPECT_EQ(conversions(), Names{"unitConversion1"});
    EXPECT_EQ(melValue("listConnections -s 0 -d 1 -p 1 unitConversion1").asStringArray(), Names{"c.translateY"});
    melValue("setAttr a.rx 25");
    EXPECT_NEAR(get("c.ty"), 25, 1e-9);
    EXPECT_NEAR(get("b.tx"), 15, 1e-9) << "a broken link leaves the value it last took";
    melValue("disconnectAttr a.rx c.ty");
    EXPECT_EQ(conversions(), Names{});
    melValue("undo; undo; undo"); // the last disconnection, the setAttr, the first disconnection
    EXPECT_EQ(melValue("listConnections -s 0 -d 1 -p 1 unitConversion1").asStringArray(), (Names{"c.translateY", "b.translateX"}));
    melValue("setAttr a.rx 35");
    EXPECT_NEAR(get("b.tx"), 35, 1e-9);
    EXPECT_NEAR(get("c.ty"), 35, 1e-9);
}

// Forcing another input onto a plug fed through a conversion node leaves that node
// converting for nobody: it goes, and undo brings it back feeding the plug again.
TEST_F(UnitConversions, ForcingAnotherInputTakesTheOldConversionAway)
{
    const char* replacements[] = {"connectAttr -f a.ty b.tx", "connectAttr -f a.rz b.tx"};
    for (const char* replacement : replacements) {
        SCOPED_TRACE(replacement);
        melValue("file -f -new; createNode transform -n a; createNode transform -n b; connectAttr a.rx b.tx");
        melValue(replacement);
        const bool converted = std::string(replacement).find(".rz") != std::string::npos;
        EXPECT_EQ(conversions(), converted ? Names{"unitConversion2"} : Names{});
        EXPECT_EQ(melValue("listConnections -s 1 -d 0 -scn 1 -p 1 b").asStringArray(),
                  Names{converted ? "a.rotateZ" : "a.translateY"});
        melValue("undo");
        EXPECT_EQ(conversions(), Names{"unitConversion1"});
        EXPECT_EQ(melValue("listConnections -s 1 -d 0 -scn 1 -p 1 b").asStringArray(), Names{"a.rotateX"});
        melValue("redo");
        EXPECT_EQ(conversions(), converted ? Names{"unitConversion2"} : Names{});
        melValue("undo; setAttr a.rx 12");
        EXPECT_NEAR(get("b.tx"), 12, 1e-9);
    }
}

TEST_F(UnitConversions, ARefusedConnectionLeavesNoNodeAndNamesThePlugsGiven)
{
    // a.tx feeds b.rx through unitConversion1: b.rx back to a.tx closes a loop.
    melValue("createNode transform -n c; createNode graphAdder -n add; connectAttr c.tx b.tx; connectAttr a.tx b.rx");
    struct Case {
        const char* text;
        std::vector<const char*> named;
    } cases[] = {
        {"connectAttr a.rx b.tx", {"\"b.translateX\" already has an incoming connection from \"c.translateX\"", "-f"}},
        {"connectAttr a.rx add.sum", {"\"add.sum\" is not writable"}},
        {"connectAttr b.rx a.tx", {"connecting \"b.rotateX\" to \"a.translateX\" would make a cycle"}},
        {"connectAttr a.tx b.rx", {"\"a.translateX\" is already connected to \"b.rotateX\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = runMel(c.text);
        EXPECT_FALSE(r.ok);
        for (const char* part : c.named) EXPECT_TRUE(contains(r.err, part)) << r.err;
        EXPECT_FALSE(contains(r.err, "unitConversion")) << r.err;
        EXPECT_EQ(conversions(), Names{"unitConversion1"});
    }
}

TEST_F(UnitConversions, ScenesSaveTheNodeAndAFileLinkingDirectlyGetsOne)
{
    fs::path saved = folder / "saved.ma";
    melValue("connectAttr a.rx b.tx; setAttr a.rx 30; file -rename " + melPath(saved) + "; file -save");
    const std::string text = readFile(saved);
    for (const char* line : {"createNode unitConversion -n \"unitConversion1\";\n", "connectAttr \"a.rx\" \"unitConversion1.i\";\n",
                             "connectAttr \"unitConversion1.o\" \"b.tx\";\n"})
        EXPECT_TRUE(contains(text, line)) << line << "\n" << text;
    EXPECT_TRUE(contains(text, "setAttr \".cf\" 57.29577951308")) << text;
    melValue("file -f -o " + melPath(saved));
    EXPECT_EQ(conversions(), Names{"unitConversion1"});
    EXPECT_NEAR(get("b.tx"), 30, 1e-9);

    // A compound conversion the same way: the node links the compounds whole.
    fs::path compound = folder / "compound.ma";
    melValue("file -f -new; createNode transform -n a; createNode transform -n b; connectAttr a.r b.t; setAttr a.r 10 20 30");
    melValue("file -rename " + melPath(compound) + "; file -save");
    const std::string compoundText = readFile(compound);
    for (const char* line : {"connectAttr \"a.r\" \"unitConversion1.i\";\n", "connectAttr \"unitConversion1.o\" \"b.t\";\n"})
        EXPECT_TRUE(contains(compoundText, line)) << line << "\n" << compoundText;
    melValue("file -f -o " + melPath(compound));
    EXPECT_NEAR(get("b.tz"), 30, 1e-9);
    melValue("setAttr a.ry -40");
    EXPECT_NEAR(get("b.ty"), -40, 1e-9);

    fs::path direct = folder / "direct.ma";
    writeFile(direct, "createNode transform -n \"p\";\n\tsetAttr \".tx\" 90;\ncreateNode transform -n \"q\";\n"
                      "connectAttr \"p.tx\" \"q.rx\";\nconnectAttr \"p.r\" \"q.t\";\n");
    melValue("file -f -o " + melPath(direct));
    EXPECT_EQ(conversions(), (Names{"unitConversion1", "unitConversion2"}));
    EXPECT_NEAR(plugOf("q", "rx").asDouble(), std::numbers::pi / 2, 1e-12);
    melValue("setAttr p.r 0 0 90");
    EXPECT_NEAR(plugOf("q", "tz").asDouble(), 90, 1e-9);
}

TEST_F(UnitConversions, GraphWalksMeetTheNode)
{
    melValue("connectAttr a.rx b.tx");
    MPlugArray sources;
    plugOf("b", "tx").connectedTo(sources, true, false);
    ASSERT_EQ(sources.length(), 1u);
    EXPECT_EQ(std::string(sources[0].name().asChar()), "unitConversion1.output");

    MSelectionList list;
    list.add("a");
    MObject a;
    list.getDependNode(0, a);
    MStatus status;
    MItDependencyGraph walk(a, MFn::kUnitConversion, MItDependencyGraph::kDownstream, MItDependencyGraph::kDepthFirst,
                            MItDependencyGraph::kNodeLevel, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(std::string(MFnDependencyNode(walk.thisNode()).name().asChar()), "unitConversion1");
    MItDependencyGraph all(a, MFn::kInvalid, MItDependencyGraph::kDownstream, MItDependencyGraph::kDepthFirst,
                           MItDependencyGraph::kNodeLevel, &status);
    Names met;
    for (; !all.isDone(); all.next()) met.push_back(MFnDependencyNode(all.thisNode()).name().asChar());
    EXPECT_EQ(met, (Names{"a", "unitConversion1", "b"}));
}

} // namespace
