// The motion walk's debug texts reach an installed receiver exactly as they
// are worded, in order, for each kind of item; without a receiver the walk
// formats none of them (it still moves what it moves). And the distance each
// target scales the motion by is measured from the camera's cartesian place.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MGlobal.h>

#include "PluginStateFixture.h"
#include "core/Messages.h"
#include "manip/ApplyMotion.h"
#include "mel/Exec.h"
#include "plugin/TraceSink.h"
#include "scene/Scene.h"

namespace {

std::vector<std::string> g_traced;

void keepTrace(const char* text) { g_traced.emplace_back(text); }

void mel(const std::string& text)
{
    dvhost::messages::Capture capture;
    dvhost::mel::ExecResult r = dvhost::mel::execute(text, {});
    ASSERT_TRUE(r.ok) << text << "\n" << capture.err();
}

double melNumber(const std::string& text)
{
    dvhost::messages::Capture capture;
    dvhost::mel::ExecResult r = dvhost::mel::execute(text, {});
    EXPECT_TRUE(r.ok) << text << "\n" << capture.err();
    return r.result.asFloat();
}

// A report of 0.1 along x without rotation, the camera at the origin unless told.
MotionState pushAlongX(const MPoint& camera = MPoint(0, 0, 0))
{
    MotionState m;
    m.lastMotion = {0.1, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    m.cameraPosition = camera;
    return m;
}

class MotionTraceTest : public PluginStateTest {
protected:
    void SetUp() override
    {
        PluginStateTest::SetUp();
        dvhost::scene::Scene::instance().newScene();
        g_traced.clear();
    }
    void TearDown() override
    {
        setTraceReceiver(nullptr);
        MGlobal::clearSelectionList();
        dvhost::scene::Scene::instance().newScene();
        PluginStateTest::TearDown();
    }
};

const char* const kAddMapperInputs =
    "for ($a in {\"TranslateXin\", \"TranslateYin\", \"TranslateZin\", \"RotateXin\", \"RotateYin\", \"RotateZin\"})"
    " addAttr -ln $a -at \"float\" %s;";

std::string addMapperInputs(const std::string& node)
{
    std::string text = kAddMapperInputs;
    text.replace(text.find("%s"), 2, node);
    return text;
}

struct TraceCase {
    const char* name;
    std::string scene; // ends with the selection
    bool vss;
    std::vector<std::string> expected;
    const char* movedPlug; // a plug the report must have changed, and its value after
    double movedTo;
};

TEST_F(MotionTraceTest, EachKindOfItemTracesItsTextsInOrder)
{
    const std::string longName(600, 'n');
    const TraceCase cases[] = {
        // 10 units from the camera: 0.1 x 10 = 1 along x.
        {"plain transform", "createNode transform -n mover; xform -t 10 0 0 mover; select mover;", false,
         {"DagPath = mover childs = 0\n", "NodeName = mover\n"}, "mover.translateX", 11.0},
        // A name longer than any fixed buffer is traced whole.
        {"long name", "createNode transform -n " + longName + "; xform -t 0 10 0 " + longName + "; select " + longName + ";",
         false, {"DagPath = " + longName + " childs = 0\n", "NodeName = " + longName + "\n"}, nullptr, 0.0},
        // Its own mapper inputs take the report unscaled.
        {"mapper inputs", "createNode transform -n mapped; " + addMapperInputs("mapped") + " select mapped;", false,
         {"DagPath = mapped childs = 0\n", "NodeName = mapped\n"}, "mapped.TranslateXin", 0.1},
        // In VSS mode the node feeding the selected one is named, then probed.
        {"feeding mapper", "createNode transform -n feeder; " + addMapperInputs("feeder") +
                               " createNode transform -n driven; connectAttr feeder.translateY driven.translateY;"
                               " select driven;",
         true, {"DagPath = driven childs = 0\n", "connected node = feeder\n", "NodeName = feeder\n"},
         "feeder.TranslateXin", 0.1},
        // Turned Rx(30) Ry(45) Rz(60) (no angle near zero, whose sign would be
        // rounding): (0.1, 0, 0) x Rx = (0.1, 0, 0); x Ry(45) = 0.1 (cos 45, 0,
        // -sin 45); x Rz(60) = 0.1 (cos 45 cos 60, cos 45 sin 60, -sin 45) =
        // (0.035355, 0.061237, -0.070711). The traced angles are the radians
        // times 57.324840764331206: 30.015216, 45.022825, 60.030433.
        {"manip node",
         "createNode transform -n handle; createNode manip3D -n handleManip;"
         " connectAttr handle.worldMatrix handleManip.target; setAttr handleManip.localRotate 30 45 60; select handle;",
         false,
         {"DagPath = handle childs = 0\n", "NodeName = handle\n", "NodeName = handleManip\n", "found manipManip\n",
          "successfully initiated MFnMatrixData\n", "successfully got transformation matrix\n",
          "euler angel = x:30.015216 y:45.022825 z:60.030433\n", "vector before = x:0.100000 y:0.000000 z:0.000000\n",
          "vector after = x:0.035355 y:0.061237 z:-0.070711\n", "outvector before = x:0.000000 y:0.000000 z:0.000000\n",
          "outvector after = x:0.035355 y:0.061237 z:-0.070711\n"},
         "handleManip.localTranslateY", 0.0612372},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        dvhost::scene::Scene::instance().newScene();
        mel(c.scene);
        pluginState.vssMode = c.vss;
        g_traced.clear();
        setTraceReceiver(keepTrace);
        applyMotion(pushAlongX());
        setTraceReceiver(nullptr);
        EXPECT_EQ(g_traced, c.expected);
        if (c.movedPlug) {
            EXPECT_NEAR(melNumber(std::string("getAttr ") + c.movedPlug), c.movedTo, 1e-6);
        }
    }
}

TEST_F(MotionTraceTest, WithoutAReceiverNothingIsHandedOverAndTheWalkStillMoves)
{
    mel("createNode transform -n mover; xform -t 10 0 0 mover; select mover;");
    setTraceReceiver(keepTrace);
    setTraceReceiver(nullptr);
    EXPECT_FALSE(tracing());
    applyMotion(pushAlongX());
    EXPECT_TRUE(g_traced.empty());
    EXPECT_NEAR(melNumber("getAttr mover.translateX"), 11.0, 1e-9);
}

// World x of a transform, CV or lattice point.
double worldX(const std::string& item)
{
    return melNumber("float $dvWorld[] = `xform -q -ws -t " + item + "`; $dvWorld[0];");
}

// A transform (its world translation), a curve CV (its object-space position)
// and a lattice's points (the centre of their box) at x 30, the camera handed
// over in homogeneous form: each moves by 0.1 x its distance from the camera's
// cartesian point (x/w, y/w, z/w), never from its stored x, y, z.
TEST_F(MotionTraceTest, EveryTargetMeasuresFromTheCamerasCartesianPlace)
{
    struct Case {
        const char* name;
        MPoint camera;
        double distance; // from x 30, by hand
    };
    const Case cases[] = {
        {"w 1", MPoint(0, 0, 0, 1), 30.0},
        {"w 0.5: at x 10", MPoint(5, 0, 0, 0.5), 20.0},
        {"w 2: at x 30, on the targets", MPoint(60, 0, 0, 2), 0.0},
        {"w 4 off the axis: at (30, 4, 3)", MPoint(120, 16, 12, 4), 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dvhost::scene::Scene::instance().newScene();
        // The unit cage's points lie 0.5 either side of its centre.
        mel("createNode transform -n mover; xform -t 30 0 0 mover;"
            "curve -d 1 -p 30 0 0 -p 30 0 10 -n wire;"
            "lattice -dv 2 2 2 -n cage; xform -t 30 0 0 cage;"
            "select mover wire.cv[0] cage.pt[*][*][*];");
        applyMotion(pushAlongX(c.camera));
        const double moved = 30.0 + 0.1 * c.distance;
        EXPECT_NEAR(worldX("mover"), moved, 1e-9);
        EXPECT_NEAR(worldX("wire.cv[0]"), moved, 1e-9);
        EXPECT_NEAR(worldX("wire.cv[1]"), 30.0, 1e-9); // not selected
        EXPECT_NEAR(worldX("cage.pt[0][0][0]"), moved - 0.5, 1e-9);
        EXPECT_NEAR(worldX("cage.pt[1][1][1]"), moved + 0.5, 1e-9);
    }
}

} // namespace
