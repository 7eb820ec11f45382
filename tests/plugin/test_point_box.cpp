// PointBox over a lattice's points: the box and centre the rigid point moves
// and the camera orbit pivot on. The cage is a 2 x 2 x 3 lattice, whose points
// lie on the corners and mid-planes of the unit cube about its origin, placed
// by a transform that moves it by (1, 2, 3) and scales it by (2, 4, 6): in the
// world it spans x 0..2, y 0..4, z 0..6.
#include <cmath>

#include <gtest/gtest.h>

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "manip/PointBox.h"

namespace {

class PointBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(MGlobal::executeCommand("file -new -f; lattice -dv 2 2 3 -n cage; xform -t 1 2 3 -s 2 4 6 cage;"),
                  MStatus::kSuccess);
    }
    void TearDown() override { MGlobal::executeCommand("file -new -f;"); }

    // The path and component an item of that name has in a selection.
    static void item(const char* name, MDagPath& path, MObject& component)
    {
        MSelectionList list;
        ASSERT_EQ(list.add(MString(name)), MStatus::kSuccess);
        ASSERT_EQ(list.getDagPath(0, path, component), MStatus::kSuccess);
    }

    // The world box of a named item's points.
    static PointBox worldBoxOf(const char* name)
    {
        MDagPath path;
        MObject component;
        item(name, path, component);
        MItGeometry points(path, component);
        return PointBox(points, MSpace::kWorld);
    }

    static void expectPoint(const MPoint& p, double x, double y, double z)
    {
        EXPECT_NEAR(p.x, x, 1e-12);
        EXPECT_NEAR(p.y, y, 1e-12);
        EXPECT_NEAR(p.z, z, 1e-12);
        EXPECT_EQ(p.w, 1.0);
    }
};

TEST_F(PointBoxTest, BoundsEveryPointInTheSpaceAsked)
{
    MDagPath path;
    MObject component;
    item("cageShape", path, component);
    MItGeometry points(path, component);

    const PointBox world(points, MSpace::kWorld);
    ASSERT_FALSE(world.empty());
    expectPoint(world.min(), 0, 0, 0);
    expectPoint(world.max(), 2, 4, 6);
    expectPoint(world.centre(), 1, 2, 3);
    EXPECT_NEAR(world.diagonal(), std::sqrt(4.0 + 16.0 + 36.0), 1e-12);

    points.reset();
    const PointBox object(points, MSpace::kObject);
    expectPoint(object.min(), -0.5, -0.5, -0.5);
    expectPoint(object.max(), 0.5, 0.5, 0.5);
    expectPoint(object.centre(), 0, 0, 0);
}

TEST_F(PointBoxTest, OnlyTheComponentsPoints)
{
    // The u = 0 and u = 1 points of s = 1: x = 0.5, z from -0.5 to 0 in the cage.
    const PointBox box = worldBoxOf("cage.pt[1][*][0:1]");
    expectPoint(box.min(), 2, 0, 0);
    expectPoint(box.max(), 2, 4, 3);
    expectPoint(box.centre(), 2, 2, 1.5);
}

TEST_F(PointBoxTest, OnePointHasABoxOfNoSize)
{
    const PointBox box = worldBoxOf("cage.pt[1][1][2]");
    ASSERT_FALSE(box.empty());
    expectPoint(box.min(), 2, 4, 6);
    expectPoint(box.max(), 2, 4, 6);
    expectPoint(box.centre(), 2, 4, 6);
    EXPECT_EQ(box.diagonal(), 0.0);
}

TEST_F(PointBoxTest, AWalkWithNoPointsLeftIsEmpty)
{
    MDagPath path;
    MObject component;
    item("cageShape", path, component);
    MItGeometry points(path, component);
    while (!points.isDone()) points.next();
    EXPECT_TRUE(PointBox(points, MSpace::kWorld).empty());
}

} // namespace
