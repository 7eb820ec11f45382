// The undo store on its own: what a save records for each kind of selected
// object, and that a restore puts exactly that back. Saves are requested by
// hand here; the command and the selection callback have their own tests.
#include <vector>

#include <gtest/gtest.h>
#include <maya/MEulerRotation.h>

#include "UndoFixture.h"

namespace {

using undotest::mel;
using undotest::moveSelection;
using undotest::pointsOf;
using undotest::translationOf;
using undotest::UndoTest;

void save()
{
    undoStore.requestSave();
    ASSERT_TRUE(undoStore.saveSelectionState());
}

size_t snapshotCount()
{
    size_t n = 0;
    for (UndoSnapshot* s = undoStore.head(); s; s = s->m_pNext.get()) ++n;
    return n;
}

void expectPoints(const std::vector<MPoint>& actual, const std::vector<MPoint>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(actual[i].isEquivalent(expected[i])) << "point " << i << ": " << actual[i] << " not " << expected[i];
}

using StoreTest = UndoTest;

TEST_F(StoreTest, TransformRecordHoldsItsWorldValuesAndPutsThemBack)
{
    mel("createNode transform -n A; move -a 1 2 3 A; rotate -a 0 90 0 A; scale -a 2 3 4 A; select -r A;");
    save();
    const UndoSnapshot& s = *undoStore.current();
    ASSERT_EQ(s.m_records.size(), 1u);
    const UndoRecord& r = s.m_records[0];
    EXPECT_EQ(r.m_nKind, UndoRecord::kTransform);
    ASSERT_TRUE(r.m_pRotation && r.m_pTranslation);
    // 90 degrees about Y: (0, sin 45, 0, cos 45).
    const double h = std::sqrt(0.5);
    EXPECT_TRUE(r.m_pRotation->isEquivalent(MQuaternion(0, h, 0, h), 1e-9));
    EXPECT_TRUE(r.m_pTranslation->isEquivalent(MPoint(1, 2, 3)));
    EXPECT_DOUBLE_EQ(r.m_scale[0], 2);
    EXPECT_DOUBLE_EQ(r.m_scale[1], 3);
    EXPECT_DOUBLE_EQ(r.m_scale[2], 4);

    mel("move -a 7 7 7 A; rotate -a 30 0 0 A; scale -a 1 1 1 A;");
    undoStore.restoreSnapshot();
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(1, 2, 3)));
    MQuaternion q;
    MFnTransform(undotest::pathOf("A")).getRotation(q, MSpace::kWorld);
    EXPECT_TRUE(q.isEquivalent(MQuaternion(0, h, 0, h), 1e-9));
    double scale[3];
    MFnTransform(undotest::pathOf("A")).getScale(scale);
    EXPECT_DOUBLE_EQ(scale[1], 3);
}

TEST_F(StoreTest, EmptySelectionGivesAnEmptySnapshotAndForgetsTheSavedSelection)
{
    mel("createNode transform -n A; select -r A;");
    save();
    mel("select -cl;");
    save();
    EXPECT_FALSE(undoStore.current()->m_bSelectionChange);
    EXPECT_TRUE(undoStore.current()->m_records.empty());
    EXPECT_EQ(undoStore.savedSelection().length(), 0u);
    EXPECT_EQ(undoStore.saveRequests(), 0);
    mel("move -a 4 0 0 A;");
    undoStore.restoreSnapshot();
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(4, 0, 0)));
}

TEST_F(StoreTest, OneRequestOneSnapshot)
{
    mel("createNode transform -n A; select -r A;");
    undoStore.requestSave();
    EXPECT_TRUE(undoStore.saveSelectionState());
    EXPECT_FALSE(undoStore.saveSelectionState());
    EXPECT_EQ(snapshotCount(), 1u);
}

// Every point kind, whole or in part: the points go back where they came from.
struct PointCase {
    const char* name;
    const char* make;
    const char* select;
    const char* shape;
    int kind;
};

class PointRestoreTest : public UndoTest, public testing::WithParamInterface<PointCase> {};

TEST_P(PointRestoreTest, EverySavedPointGoesBackToItsOwnPoint)
{
    const PointCase& c = GetParam();
    mel(c.make);
    mel("move -a 3 0 0 obj;"); // world positions differ from object positions
    mel(std::string("select -r ") + c.select + ";");
    const std::vector<MPoint> before = pointsOf(c.shape);
    save();
    ASSERT_EQ(undoStore.current()->m_records.size(), 1u);
    EXPECT_EQ(undoStore.current()->m_records[0].m_nKind, c.kind);

    moveSelection(MVector(0, 1, 0));
    ASSERT_NE(pointsOf(c.shape), before);
    undoStore.restoreSnapshot();
    expectPoints(pointsOf(c.shape), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PointRestoreTest,
    testing::Values(
        PointCase{"curve_whole", "curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -p 3 1 0 -p 4 0 0 -p 5 2 0 -p 6 0 0 -n obj;",
                  "objShape", "objShape", UndoRecord::kComponentPoints},
        PointCase{"curve_some_cvs", "curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -p 3 1 0 -n obj;", "obj.cv[1:2]", "objShape",
                  UndoRecord::kComponentPoints},
        PointCase{"surface_some_cvs", "nurbsPlane -u 2 -v 2 -n obj;", "obj.cv[1:2][0:3]", "objShape",
                  UndoRecord::kComponentPoints},
        // Three selected vertices with indices up to 7: an array of count() slots filled at index() would drop them.
        PointCase{"mesh_last_vertices", "polyCube -n obj;", "obj.vtx[5:7]", "objShape", UndoRecord::kComponentPoints},
        PointCase{"mesh_whole", "polyCube -n obj;", "objShape", "objShape", UndoRecord::kComponentPoints},
        // Two runs of indices, 1 and 5 to 6.
        PointCase{"mesh_vertices_with_a_gap", "polyCube -n obj;", "obj.vtx[1] obj.vtx[5:6]", "objShape",
                  UndoRecord::kComponentPoints},
        PointCase{"lattice_some_points", "lattice -dv 2 3 2 -n obj;", "obj.pt[1][1:2][0:1]", "objShape",
                  UndoRecord::kChannelsOrGeometry}),
    [](const testing::TestParamInfo<PointCase>& param) { return param.param.name; });

// The restore meets other vertices than were saved (the component grew): each
// saved one goes back to its own place, the one not saved stays where it is.
TEST_F(StoreTest, VerticesMetByAnotherComponentGoBackByTheirIndex)
{
    mel("polyCube -n obj; move -a 3 0 0 obj; select -r obj.vtx[5:7];");
    const std::vector<MPoint> before = pointsOf("objShape");
    save();
    mel("select -r obj.vtx[2] obj.vtx[5:7];");
    moveSelection(MVector(0, 1, 0));
    undoStore.restoreSnapshot();
    std::vector<MPoint> expected = before;
    expected[2] = before[2] + MVector(0, 1, 0);
    expectPoints(pointsOf("objShape"), expected);
}

TEST_F(StoreTest, CurveOfSevenCVsIsSavedInWalkOrder)
{
    mel("curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -p 3 1 0 -p 4 0 0 -p 5 2 0 -p 6 0 0 -n c; select -r cShape;");
    save();
    const UndoRecord& r = undoStore.current()->m_records.at(0);
    ASSERT_TRUE(r.m_pComponentPoints);
    const MPointArray& saved = r.m_pComponentPoints->positions;
    expectPoints({saved.begin(), saved.end()}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 2, 0}, {6, 0, 0}});
}

TEST_F(StoreTest, TransformWithAManipNodeIsSavedAsItsChannels)
{
    mel("createNode transform -n A; createNode manip3D -n m; connectAttr A.worldMatrix m.target;"
        "setAttr m.localTranslateX 1.5; setAttr m.localTranslateZ -2; setAttr m.localRotateY 90; move -a 4 0 0 A;"
        "select -r A;");
    save();
    const UndoRecord& r = undoStore.current()->m_records.at(0);
    EXPECT_EQ(r.m_nKind, UndoRecord::kChannelsOrGeometry);
    EXPECT_TRUE(r.holdsChannels());
    EXPECT_FALSE(r.m_pTranslation);
    EXPECT_FLOAT_EQ(r.m_localTranslate[0], 1.5f);
    EXPECT_FLOAT_EQ(r.m_localTranslate[2], -2.0f);
    EXPECT_FLOAT_EQ(r.m_localRotate[1], static_cast<float>(M_PI / 2));

    mel("setAttr m.localTranslateX 9; setAttr m.localRotateY 0; move -a 0 0 0 A;");
    undoStore.restoreSnapshot();
    EXPECT_FLOAT_EQ(static_cast<float>(undotest::melNumber("getAttr m.localTranslateX")), 1.5f);
    EXPECT_NEAR(undotest::melNumber("getAttr m.localRotateY"), 90.0, 1e-4);
    // The transform itself is not part of the record.
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(0, 0, 0)));
}

TEST_F(StoreTest, AnItemNoKindAcceptsTakesNoRecordAndConsumesNone)
{
    mel("createNode manip3D -n loose; createNode transform -n A; move -a 2 0 0 A; select -r loose A;");
    save();
    ASSERT_EQ(undoStore.current()->m_records.size(), 1u);
    mel("move -a 5 0 0 A;");
    undoStore.restoreSnapshot();
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(2, 0, 0)));
}

// One walk over items of every kind, each after one of another kind (and an
// item no kind accepts after an accepted one): each item is told and saved as
// what it is now, never as what the item before it was, and each goes back.
TEST_F(StoreTest, EachItemOfOneWalkIsSavedAsItsOwnKind)
{
    mel("createNode transform -n A; move -a 1 0 0 A;"
        "createNode manip3D -n loose;"
        "curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -n c;"
        "createNode transform -n B; createNode manip3D -n m; connectAttr B.worldMatrix m.target;"
        "setAttr m.localTranslateX 1.5;"
        "polyCube -n box; move -a 0 0 5 box;"
        "createNode transform -n D; move -a 0 2 0 D;"
        "lattice -dv 2 2 2 -n cage;"
        "select -r A loose c.cv[1] B boxShape D cage.pt[1][*][*] loose;");
    const std::vector<MPoint> curve = pointsOf("cShape"), box = pointsOf("boxShape"), cage = pointsOf("cageShape");
    ASSERT_EQ(curve.size(), 3u);
    ASSERT_EQ(box.size(), 8u);
    ASSERT_EQ(cage.size(), 8u);
    save();
    const std::vector<UndoRecord>& records = undoStore.current()->m_records;
    // A, c.cv[1], B's manip channels, boxShape, D, the cage's points; neither loose.
    const int kinds[] = {UndoRecord::kTransform,          UndoRecord::kComponentPoints, UndoRecord::kChannelsOrGeometry,
                         UndoRecord::kComponentPoints,    UndoRecord::kTransform,       UndoRecord::kChannelsOrGeometry};
    ASSERT_EQ(records.size(), std::size(kinds));
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].m_nKind, kinds[i]) << "record " << i;
    EXPECT_TRUE(records[2].holdsChannels());
    EXPECT_FALSE(records[5].holdsChannels()); // the cage's points, not channels
    ASSERT_TRUE(records[1].m_pComponentPoints);
    EXPECT_EQ(records[1].m_pComponentPoints->positions.length(), 1u);     // one CV
    EXPECT_EQ(records[3].m_pComponentPoints->positions.length(), 8u);     // the cube's 8 vertices
    EXPECT_EQ(records[5].m_pGeometryPoints->positions.length(), 4u);      // 1 x 2 x 2 lattice points

    mel("setAttr m.localTranslateX 9;");
    moveSelection(MVector(0, 1, 0));
    undoStore.restoreSnapshot();
    EXPECT_TRUE(translationOf("A").isEquivalent(MPoint(1, 0, 0)));
    EXPECT_TRUE(translationOf("D").isEquivalent(MPoint(0, 2, 0)));
    EXPECT_FLOAT_EQ(static_cast<float>(undotest::melNumber("getAttr m.localTranslateX")), 1.5f);
    expectPoints(pointsOf("cShape"), curve);
    expectPoints(pointsOf("boxShape"), box);
    expectPoints(pointsOf("cageShape"), cage);
}

TEST_F(StoreTest, ANewSaveAfterGoingBackReleasesOnlyTheRedoSide)
{
    mel("createNode transform -n A; select -r A;");
    save();
    UndoSnapshot* first = undoStore.current();
    save();
    save();
    EXPECT_EQ(snapshotCount(), 3u);
    undoStore.setCurrent(first);
    save();
    EXPECT_EQ(snapshotCount(), 2u);
    EXPECT_EQ(undoStore.liveSnapshots(), 2u);
    EXPECT_EQ(undoStore.head(), first);
    EXPECT_EQ(first->m_pNext.get(), undoStore.current());
    EXPECT_EQ(undoStore.current()->m_pPrev, first);
    EXPECT_EQ(first->m_records.size(), 1u);
}

// After everything was undone, a new snapshot follows the first one: the list
// is no longer all undone, so the mark goes (a redo would otherwise stop on it
// and put back the state before the new edit).
TEST_F(StoreTest, ANewSnapshotAfterTheMarkedFirstOneClearsTheMark)
{
    mel("createNode transform -n A; select -r A;");
    save();
    save();
    undoStore.setCurrent(undoStore.head());
    undoStore.head()->m_bUndone = true;
    save();
    EXPECT_FALSE(undoStore.head()->m_bUndone);
    EXPECT_EQ(undoStore.head()->m_pNext.get(), undoStore.current());
}

// A record restored onto an object of another kind reads only what it holds:
// the object stays as it is.
struct MismatchCase {
    const char* name;
    const char* saved;
    const char* restored;
    const char* shape; // whose points must not move; "" for the transform B
};

class MismatchTest : public UndoTest, public testing::WithParamInterface<MismatchCase> {};

TEST_P(MismatchTest, RecordOfAnotherKindChangesNothing)
{
    const MismatchCase& c = GetParam();
    mel("createNode transform -n A; move -a 1 1 1 A; createNode transform -n B; move -a 2 2 2 B;"
        "createNode transform -n M; createNode manip3D -n m; connectAttr M.worldMatrix m.target;"
        "curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -n crv; polyCube -n box; lattice -n lat;");
    mel(std::string("select -r ") + c.saved + ";");
    save();
    mel(std::string("select -r ") + c.restored + ";");
    const std::vector<MPoint> points = *c.shape ? pointsOf(c.shape) : std::vector<MPoint>{translationOf("B")};
    const double channel = undotest::melNumber("getAttr m.localTranslateX");
    undoStore.restoreSnapshot();
    expectPoints(*c.shape ? pointsOf(c.shape) : std::vector<MPoint>{translationOf("B")}, points);
    EXPECT_EQ(undotest::melNumber("getAttr m.localTranslateX"), channel);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MismatchTest,
    testing::Values(MismatchCase{"transform_at_curve", "A", "crv.cv[0:2]", "crvShape"},
                    MismatchCase{"transform_at_mesh", "A", "box.vtx[0:7]", "boxShape"},
                    MismatchCase{"transform_at_lattice", "A", "latShape", "latShape"},
                    MismatchCase{"channels_at_lattice", "M", "latShape", "latShape"},
                    MismatchCase{"channels_at_transform", "M", "B", ""},
                    MismatchCase{"curve_at_transform", "crv.cv[0:2]", "B", ""},
                    MismatchCase{"curve_at_channels", "crv.cv[0:2]", "M", "crvShape"},
                    MismatchCase{"lattice_at_channels", "latShape", "M", "crvShape"},
                    MismatchCase{"lattice_at_mesh", "latShape", "box.vtx[0:7]", "boxShape"}),
    [](const testing::TestParamInfo<MismatchCase>& param) { return param.param.name; });

// World values restored item by item: whatever the selection order, a parent
// goes back before its child and a transform before its own points, so none
// carries another away from the place just restored.
struct HierarchyCase {
    const char* name;
    const char* select;
};

class HierarchyRestoreTest : public UndoTest, public testing::WithParamInterface<HierarchyCase> {};

TEST_P(HierarchyRestoreTest, EverythingGoesBackToItsWorldPlace)
{
    mel("createNode transform -n P; move -a 1 0 0 P; createNode transform -n C -p P; move -r 0 2 0 C;"
        "curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 0 0 -n crv; move -a 0 0 3 crv;");
    mel(std::string("select -r ") + GetParam().select + ";");
    const MPoint p = translationOf("P"), c = translationOf("C");
    const std::vector<MPoint> cvs = pointsOf("crvShape");
    save();
    moveSelection(MVector(1, 1, 0));
    undoStore.restoreSnapshot();
    EXPECT_TRUE(translationOf("P").isEquivalent(p)) << translationOf("P");
    EXPECT_TRUE(translationOf("C").isEquivalent(c)) << translationOf("C") << " not " << c;
    expectPoints(pointsOf("crvShape"), cvs);
}

INSTANTIATE_TEST_SUITE_P(Orders, HierarchyRestoreTest,
                         testing::Values(HierarchyCase{"child_then_parent", "C P"},
                                         HierarchyCase{"parent_then_child", "P C"},
                                         HierarchyCase{"cvs_then_their_transform", "crv.cv[0:2] crv"},
                                         HierarchyCase{"transform_then_its_cvs", "crv crv.cv[0:2]"}),
                         [](const testing::TestParamInfo<HierarchyCase>& param) { return param.param.name; });

} // namespace
