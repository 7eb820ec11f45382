// DAG paths, the DAG function set, the built-in types, the default cameras and
// the view, and the manip node as the plug-in finds and reads it.
#include <numbers>

#include <maya/M3dView.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnTransform.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include "dag_test_support.h"
#include "scene/dag/TransformNode.h"
#include "scene/graph/DirtiedNodes.h"
#include "scene/graph/Graph.h"

namespace {

using namespace dagtest;
using dvhost::scene::Scene;

class DagPathsTest : public DagTest {};

TEST_F(DagPathsTest, PathsOfTransformsAndShapes)
{
    melOk("createNode transform -n group1; createNode transform -n ball -p group1;"
          "createNode mesh -n ballShape -p ball;");
    MDagPath shape = pathOf("ballShape");
    EXPECT_TRUE(shape.isValid());
    EXPECT_EQ(shape.length(), 3u);
    EXPECT_EQ(shape.fullPathName(), "|group1|ball|ballShape");
    EXPECT_EQ(shape.partialPathName(), "ballShape");
    EXPECT_EQ(shape.apiType(), MFn::kMesh);
    EXPECT_TRUE(shape.hasFn(MFn::kShape));
    EXPECT_TRUE(shape.hasFn(MFn::kDagNode));
    EXPECT_FALSE(shape.hasFn(MFn::kTransform));
    EXPECT_EQ(shape.transform(), pathOf("ball").node());
    EXPECT_EQ(pathOf("ball").transform(), pathOf("ball").node());

    MDagPath ball = pathOf("ball");
    EXPECT_EQ(ball.childCount(), 1u);
    EXPECT_EQ(ball.child(0), shape.node());
    MStatus status;
    ball.child(1, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);

    MDagPath walk = shape;
    ASSERT_TRUE(walk.pop());
    EXPECT_EQ(walk, ball);
    ASSERT_TRUE(walk.extendToShape());
    EXPECT_EQ(walk, shape);
    ASSERT_TRUE(walk.pop(2));
    EXPECT_EQ(walk.partialPathName(), "group1");
    EXPECT_FALSE(walk.extendToShape()); // group1 has no shape directly below it
    EXPECT_EQ(walk.push(shape.node()), MStatus::kInvalidParameter); // not a child of group1
    ASSERT_TRUE(walk.push(ball.node()));
    EXPECT_EQ(walk, ball);
}

// A node answers to its own type's kind, to those of the types it derives from and
// to the three every node has; nothing else, and nothing at all once deleted.
// Function sets attach by the same answers. Kinds by hand from the hierarchy:
// transform < dagNode < dependNode, camera < shape < dagNode, manip3D < dependNode.
TEST_F(DagPathsTest, ANodeAnswersToTheKindsOfItsTypeAndItsBases)
{
    melOk("createNode transform -n moved; createNode manip3D -n handle; createNode transform -n gone");
    MSelectionList names;
    for (const char* name : {"moved", "perspShape", "handle", "gone"}) names.add(name);
    MObject moved, camera, manip, gone;
    names.getDependNode(0, moved);
    names.getDependNode(1, camera);
    names.getDependNode(2, manip);
    names.getDependNode(3, gone);
    melOk("delete gone");
    const MFn::Type kinds[] = {MFn::kBase,      MFn::kNamedObject, MFn::kDependencyNode, MFn::kDagNode,
                               MFn::kTransform, MFn::kShape,       MFn::kCamera,         MFn::kManip3D,
                               MFn::kMesh,      MFn::kInvalid,     MFn::kLast,           static_cast<MFn::Type>(999),
                               static_cast<MFn::Type>(1023)}; // the largest value the type holds
    struct Case {
        const char* node;
        const MObject& object;
        const char* answers; // one letter a kind above: y answers, n does not
    };
    for (const Case& c : {Case{"transform", moved, "yyyyynnnnnnnn"}, Case{"camera", camera, "yyyynyynnnnnn"},
                          Case{"manip3D", manip, "yyynnnnynnnnn"}, Case{"deleted", gone, "nnnnnnnnnnnnn"}}) {
        ASSERT_FALSE(c.object.isNull()) << c.node;
        for (size_t k = 0; k < std::size(kinds); ++k) {
            SCOPED_TRACE(std::string(c.node) + ", kind " + std::to_string(kinds[k]));
            EXPECT_EQ(c.object.hasFn(kinds[k]), c.answers[k] == 'y');
        }
        // The function sets of three kinds attach exactly where the node answers to theirs.
        MFnDependencyNode node;
        MFnDagNode dag;
        MFnTransform transform;
        for (MFnBase* fn : std::initializer_list<MFnBase*>{&node, &dag, &transform}) {
            SCOPED_TRACE(std::string(c.node) + ", set of kind " + std::to_string(fn->type()));
            const bool answers = c.object.hasFn(fn->type());
            EXPECT_EQ(fn->setObject(c.object), answers ? MStatus::kSuccess : MStatus::kInvalidParameter);
            EXPECT_EQ(fn->object() == c.object, answers);
            EXPECT_EQ(fn->object().isNull(), !answers);
        }
    }
}

TEST_F(DagPathsTest, MatricesComposeDownThePath)
{
    melOk("createNode transform -n a; createNode transform -n b -p a; createNode camera -n bShape -p b;"
          "setAttr a.translate 1 2 3; setAttr b.translate 0 5 0; setAttr a.scale 2 2 2;");
    const MDagPath shape = pathOf("bShape");
    // b's world position: its translate scaled by a, then a's translate.
    const MPoint origin = MPoint() * shape.inclusiveMatrix();
    expectNear(origin, MPoint(1, 12, 3));
    EXPECT_TRUE(shape.inclusiveMatrix().isEquivalent(pathOf("b").inclusiveMatrix()));
    EXPECT_TRUE(shape.exclusiveMatrix().isEquivalent(pathOf("b").inclusiveMatrix()));
    EXPECT_TRUE((shape.inclusiveMatrix() * shape.inclusiveMatrixInverse()).isEquivalent(MMatrix::identity, 1e-12));
}

TEST_F(DagPathsTest, PathsFollowReparentingAndDieWithTheirNode)
{
    melOk("createNode transform -n a; createNode transform -n b;");
    MDagPath b = pathOf("b");
    melOk("parent -r b a");
    EXPECT_TRUE(b.isValid());
    EXPECT_EQ(b.fullPathName(), "|a|b");
    melOk("delete b");
    EXPECT_FALSE(b.isValid());
    MStatus status;
    b.fullPathName(&status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(MDagPath().isValid());

    MDagPath none;
    MObject manip = MFnDependencyNode().create("manip3D", "notDag", &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(MDagPath::getAPathTo(manip, none), MStatus::kInvalidParameter);
    MDagPathArray all;
    ASSERT_TRUE(MDagPath::getAllPathsTo(pathOf("a").node(), all));
    EXPECT_EQ(all.length(), 1u);
}

TEST_F(DagPathsTest, DagFunctionSet)
{
    melOk("createNode transform -n a; createNode transform -n b -p a; setAttr b.translateX 4;");
    MStatus status;
    MFnDagNode fn(pathOf("b"), &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(fn.fullPathName(), "|a|b");
    EXPECT_EQ(fn.parentCount(), 1u);
    EXPECT_EQ(fn.parent(0), pathOf("a").node());
    EXPECT_TRUE(fn.hasParent(pathOf("a").node()));
    EXPECT_EQ(fn.childCount(), 0u);
    EXPECT_EQ(fn.name(), "b");
    EXPECT_EQ(fn.dagPath(), pathOf("b"));
    EXPECT_NEAR(fn.transformationMatrix().matrix[3][0], 4.0, 1e-12);
    MFnDagNode onDependencyNode(MFnDependencyNode().create("manip3D"), &status);
    EXPECT_FALSE(status);
}

TEST_F(DagPathsTest, NewSceneHasTheDefaultCamerasAndLooksThroughPersp)
{
    for (const char* camera : {"persp", "top", "front", "side"}) {
        SCOPED_TRACE(camera);
        MDagPath shape = pathOf(std::string(camera) + "Shape");
        EXPECT_EQ(shape.apiType(), MFn::kCamera);
        EXPECT_EQ(MFnDagNode(shape.transform()).name(), camera);
    }
    MFnTransform persp(pathOf("persp"));
    expectNear(persp.translation(MSpace::kTransform), {28, 21, 28});
    EXPECT_EQ(melOk("getAttr topShape.orthographic").asInt(), 1);
    EXPECT_EQ(melOk("getAttr perspShape.orthographic").asInt(), 0);

    MStatus status;
    M3dView view = M3dView::active3dView(&status);
    ASSERT_TRUE(status);
    MDagPath camera;
    ASSERT_TRUE(view.getCamera(camera));
    EXPECT_EQ(camera.partialPathName(), "perspShape");
    EXPECT_EQ(camera.transform(), pathOf("persp").node());
}

TEST_F(DagPathsTest, LookThruChangesTheViewsCamera)
{
    melOk("lookThru top");
    MDagPath camera;
    ASSERT_TRUE(M3dView::active3dView().getCamera(camera));
    EXPECT_EQ(camera.partialPathName(), "topShape");
    EXPECT_EQ(melOk("lookThru -q").asString(), "top");
    melOk("lookThru sideShape");
    EXPECT_EQ(melOk("lookThru -q").asString(), "side");

    melOk("createNode transform -n box");
    MelRun bad = mel("lookThru box");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.err.find("box is not a camera"), std::string::npos) << bad.err;
    EXPECT_FALSE(mel("lookThru nothingHere").ok);
    EXPECT_EQ(melOk("lookThru -q").asString(), "side");

    EXPECT_EQ(M3dView::active3dView().setCamera(pathOf("box")), MStatus::kInvalidParameter);
    melOk("delete side");
    EXPECT_FALSE(M3dView::active3dView().getCamera(camera));
    EXPECT_FALSE(camera.isValid());
}

TEST_F(DagPathsTest, ManipNodeIsFoundDownstreamOfItsTransformAndHoldsItsMatrix)
{
    melOk("createNode transform -n box; createNode manip3D -n boxManip;"
          "connectAttr box.worldMatrix boxManip.target;"
          "setAttr boxManip.localTranslate 1 2 3;");
    MStatus status;
    ASSERT_TRUE(MFnDependencyNode(dvhost::scene::Scene::instance().find("boxManip")->object())
                    .findPlug("localRotateZ", true)
                    .setValue(std::numbers::pi / 2));
    MItDependencyGraph it(pathOf("box").node(), static_cast<MFn::Type>(391), MItDependencyGraph::kDownstream,
                          MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel, &status);
    ASSERT_TRUE(status);
    MFnDependencyNode manip(it.thisNode(), &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(manip.name(), "boxManip");
    for (const char* plug : {"localTranslateX", "localTranslateY", "localTranslateZ", "localRotateX", "localRotateY",
                             "localRotateZ", "matrix"}) {
        manip.findPlug(plug, true, &status);
        EXPECT_TRUE(status) << plug;
    }
    MObject data;
    ASSERT_TRUE(manip.findPlug("matrix", true).getValue(data));
    MFnMatrixData matrix(data, &status);
    ASSERT_TRUE(status);
    const MTransformationMatrix x = matrix.transformation(&status);
    ASSERT_TRUE(status);
    // Its rotation turns +x into +y; its translation is the local translate.
    expectNear(MVector::xAxis * x.asRotateMatrix(), {0, 1, 0});
    expectNear(x.translation(MSpace::kTransform), {1, 2, 3});
}

TEST_F(DagPathsTest, ConnectedWorldMatricesFollowTheirParents)
{
    melOk("createNode transform -n top1; createNode transform -n mid -p top1; createNode transform -n leaf -p mid;"
          "createNode manip3D -n watcher; connectAttr leaf.worldMatrix watcher.target;");
    auto translationSeen = [] {
        MObject data;
        MFnDependencyNode watcher(dvhost::scene::Scene::instance().find("watcher")->object());
        EXPECT_TRUE(watcher.findPlug("target", true).getValue(data));
        const MMatrix m = MFnMatrixData(data).matrix();
        return MVector(m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]);
    };
    expectNear(translationSeen(), {0, 0, 0});
    MFnTransform(pathOf("top1")).translateBy(MVector(1, 0, 0), MSpace::kTransform);
    expectNear(translationSeen(), {1, 0, 0});
    melOk("move -r 0 2 0 mid");
    expectNear(translationSeen(), {1, 2, 0});
    melOk("createNode transform -n elsewhere; move 0 0 5 elsewhere; parent -r mid elsewhere");
    expectNear(translationSeen(), {0, 2, 5});
    melOk("undo");
    expectNear(translationSeen(), {1, 2, 0});
}

// Whichever command makes the edit, a consumer of a world matrix below the edited
// node sees the new matrix, also when it had read the old one (the expected world
// positions of leaf, at (1, 0, 0) below mid below top1, worked out by hand).
TEST_F(DagPathsTest, EveryEditAboveAWorldMatrixReachesItsConsumers)
{
    struct Case {
        const char* edit;
        MVector leafWorld;
    };
    const Case cases[] = {
        {"setAttr top1.tx 5", {6, 0, 0}},
        {"setAttr top1.translate 0 3 0", {1, 3, 0}},
        {"setAttr mid.sx 2", {2, 0, 0}},
        {"setAttr mid.ry 90", {0, 0, -1}},
        {"setAttr top1.rotatePivot 2 0 0; setAttr top1.rz 180", {3, 0, 0}},
        {"xform -t 0 0 7 mid", {1, 0, 7}},
        {"createNode transform -n driver; connectAttr driver.tx top1.tx; setAttr driver.tx 4", {5, 0, 0}},
        {"createNode transform -n elsewhere; setAttr elsewhere.ty 2; parent -r mid elsewhere", {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        melOk("file -f -new; createNode transform -n top1; createNode transform -n mid -p top1;"
              "createNode transform -n leaf -p mid; setAttr leaf.tx 1;"
              "createNode manip3D -n watcher; connectAttr leaf.worldMatrix watcher.target;");
        MFnDependencyNode watcher(dvhost::scene::Scene::instance().find("watcher")->object());
        auto seen = [&] {
            MObject data;
            EXPECT_TRUE(watcher.findPlug("target", true).getValue(data));
            const MMatrix m = MFnMatrixData(data).matrix();
            return MVector(m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]);
        };
        expectNear(seen(), {1, 0, 0});
        melOk(c.edit);
        expectNear(seen(), c.leafWorld);
        expectNear(MVector(pathOf("leaf").inclusiveMatrix()[3]), c.leafWorld);
    }
}

// A parent moved again before anything read its matrices through the graph (its
// outputs still dirty from the move before) still reaches the world its children
// keep. leaf.t (1, 0, 0) under top1 (scale 2, ry 90, which turns +x to -z) lies at
// (0, 0, -2) plus top1's translation. The world translation is read first, while
// the child's world matrix is stale (it is then built from the last row alone), so
// it must agree to the last bit with the whole matrix read after it.
TEST_F(DagPathsTest, RepeatedMovesOfAParentReachTheWorldOfItsChildren)
{
    melOk("createNode transform -n top1; setAttr top1.ry 90; setAttr top1.s 2 2 2;"
          "createNode transform -n leaf -p top1; setAttr leaf.tx 1;");
    MFnTransform top(pathOf("top1"));
    MFnTransform leaf(pathOf("leaf"));
    const MVector moves[] = {{1, 0, 0}, {0, 3, 0}, {0, 0, 0.25}, {-4, 0, 0}};
    MVector topTranslation;
    for (const MVector& move : moves) {
        ASSERT_TRUE(top.translateBy(move, MSpace::kTransform));
        topTranslation += move;
        const MVector expected = MVector(0, 0, -2) + topTranslation;
        const MVector world = leaf.translation(MSpace::kWorld);
        expectNear(world, expected);
        const MMatrix m = pathOf("leaf").inclusiveMatrix();
        EXPECT_EQ(world, MVector(m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]));
    }
}

// A transform moved again and again in the world, under a turned, scaled parent,
// with different readers between the moves (or none): every move leaves the
// node's outputs dirty and reaches each reader, whether or not something read in
// between (a move after nothing was read has nothing more to dirty; one after a
// read must dirty and tell again). top1 turns ry 90 (+x to -z, +z to +x) after
// scale 2, so mid's local translation l is at (2 lz, 2 ly, -2 lx) in the world, and
// world moves (a, b, c) summed take l to (-c/2, b/2, a/2). leaf.t (1, 0, 0) under
// mid lies at mid's world translation plus (0, 0, -2).
TEST_F(DagPathsTest, RepeatedWorldMovesReachEveryReader)
{
    melOk("createNode transform -n top1; setAttr top1.ry 90; setAttr top1.s 2 2 2;"
          "createNode transform -n mid -p top1; createNode transform -n leaf -p mid; setAttr leaf.tx 1;"
          "createNode manip3D -n watcher; connectAttr leaf.worldMatrix watcher.target;");
    namespace sc = dvhost::scene;
    sc::Node& midNode = *Scene::instance().find("mid");
    const sc::TransformAttributes& a = sc::transformAttributes();
    MFnTransform mid(pathOf("mid"));
    MFnDependencyNode watcher(Scene::instance().find("watcher")->object());
    MFnDependencyNode midFn(midNode.object());
    auto lastRow = [](const MMatrix& m) { return MVector(m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]); };
    auto plugMatrix = [&](MFnDependencyNode& fn, const char* plug) {
        MObject data;
        EXPECT_TRUE(fn.findPlug(plug, true).getValue(data));
        return MFnMatrixData(data).matrix();
    };

    enum class Read { Nothing, Watcher, LeafPath, MidRow, MidMatrixPlug };
    struct Step {
        MVector move;
        Read read;
    };
    const Step steps[] = {
        {{1, 0, 0}, Read::Nothing},     {{0, 3, 0}, Read::Watcher},       {{0, 0, 0.25}, Read::Nothing},
        {{-4, 0, 0}, Read::MidMatrixPlug}, {{2, 2, 2}, Read::MidMatrixPlug}, {{0, -1, 0}, Read::LeafPath},
        {{1, 1, 0}, Read::Nothing},     {{0, 0, 1}, Read::Watcher},       {{3, 0, 0}, Read::MidRow},
        {{0, 1, 0}, Read::MidRow},      {{0, 0, -2}, Read::Watcher},
    };
    MVector midWorld;
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        ASSERT_TRUE(mid.translateBy(step.move, MSpace::kWorld));
        midWorld += step.move;
        for (const sc::Attribute* output : {a.matrix, a.inverseMatrix, a.worldMatrix, a.worldInverseMatrix})
            EXPECT_TRUE(sc::isDirty(midNode.plug(*output))) << output->longName();
        const MVector leafWorld = midWorld + MVector(0, 0, -2);
        switch (step.read) {
        case Read::Nothing: break;
        case Read::Watcher: expectNear(lastRow(plugMatrix(watcher, "target")), leafWorld); break;
        case Read::LeafPath: expectNear(lastRow(pathOf("leaf").inclusiveMatrix()), leafWorld); break;
        case Read::MidRow: {
            // Read while mid's world is stale, from the last row alone: the same to the
            // last bit as the whole matrix built after it.
            const MVector row = mid.translation(MSpace::kWorld);
            expectNear(row, midWorld);
            EXPECT_EQ(row, lastRow(pathOf("mid").inclusiveMatrix()));
            break;
        }
        case Read::MidMatrixPlug:
            expectNear(lastRow(plugMatrix(midFn, "matrix")), MVector(-midWorld.z / 2, midWorld.y / 2, midWorld.x / 2));
            EXPECT_FALSE(sc::isDirty(midNode.plug(*a.matrix))); // read through the graph: the next move must dirty it again
            break;
        }
    }
}

// A channel that feeds another node: every move reaches it, also when it was read
// (made clean) between two moves and nothing read the mover's own outputs.
TEST_F(DagPathsTest, RepeatedMovesReachWhatTheChannelFeeds)
{
    melOk("createNode transform -n mover; createNode transform -n follower; connectAttr mover.t follower.t;");
    MFnTransform mover(pathOf("mover"));
    const MVector moves[] = {{1, 0, 0}, {0, 2, 0}, {0, 0, -3}};
    MVector sum;
    for (const MVector& move : moves) {
        ASSERT_TRUE(mover.translateBy(move, MSpace::kWorld));
        sum += move;
        EXPECT_DOUBLE_EQ(melOk("getAttr follower.tx").asFloat(), sum.x); // pulled through the connection
        expectNear(MFnTransform(pathOf("follower")).translation(MSpace::kTransform), sum);
    }
}

// A watcher of what the dirty walk reached (the live view) hears of every move the
// same way whether or not the move's outputs were dirty already: the moved
// transform as changed, and its shape as placed when the transform's world matrix
// was current before the move (read since the last move), not otherwise.
TEST_F(DagPathsTest, AWatcherHearsOfEveryMoveAndOfTheShapeBelowWhenItWasRead)
{
    namespace sc = dvhost::scene;
    melOk("createNode transform -n mover; createNode mesh -n moverShape -p mover;");
    MFnTransform mover(pathOf("mover"));
    pathOf("moverShape").inclusiveMatrix();
    sc::dirtied::watch();
    sc::dirtied::discard();
    struct Step {
        bool readFirst; // the shape's world matrix read before the move
        bool shapePlaced;
    };
    const Step steps[] = {{true, true}, {false, false}, {false, false}, {true, true}, {true, true}, {false, false}};
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        if (step.readFirst) pathOf("moverShape").inclusiveMatrix();
        ASSERT_TRUE(mover.translateBy(MVector(1, 0, 0), MSpace::kWorld));
        const std::vector<sc::dirtied::Told> told = sc::dirtied::take();
        ASSERT_EQ(told.size(), step.shapePlaced ? 2u : 1u);
        EXPECT_EQ(told[0].node->name(), "mover");
        EXPECT_TRUE(told[0].changed);
        EXPECT_FALSE(told[0].placed);
        if (step.shapePlaced) {
            EXPECT_EQ(told[1].node->name(), "moverShape");
            EXPECT_TRUE(told[1].placed);
        }
    }
    sc::dirtied::unwatch();
}

TEST_F(DagPathsTest, BuiltInTypesAnswerToTheirFunctionSets)
{
    melOk("createNode transform -n t;");
    struct Case {
        const char* type;
        MFn::Type fn;
    };
    const Case cases[] = {{"camera", MFn::kCamera},         {"nurbsCurve", MFn::kNurbsCurve},
                          {"nurbsSurface", MFn::kNurbsSurface}, {"mesh", MFn::kMesh},
                          {"lattice", MFn::kLattice}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string name = std::string(c.type) + "Node";
        melOk(std::string("createNode ") + c.type + " -n " + name + " -p t");
        MDagPath path = pathOf(name);
        EXPECT_EQ(path.apiType(), c.fn);
        EXPECT_TRUE(path.hasFn(MFn::kShape));
    }
    EXPECT_EQ(pathOf("t").apiType(), MFn::kTransform);
    EXPECT_FALSE(mel("createNode shape").ok); // abstract
}

} // namespace
