// MFnCamera: where a camera is and looks, its lens, and the edits it refuses.
#include <maya/MFnCamera.h>

#include "dag_test_support.h"

namespace {

using dagtest::melOk;

class DagCameraTest : public dagtest::DagTest {};

void expectNear(const MVector& actual, const MVector& expected)
{
    EXPECT_NEAR((actual - expected).length(), 0.0, 1e-9) << actual.x << " " << actual.y << " " << actual.z;
}

TEST_F(DagCameraTest, PlaceAndDirectionsFollowTheTransform)
{
    melOk("createNode transform -n cam; createNode camera -n camShape -p cam;"
          "setAttr cam.translate 1 2 3; setAttr cam.rotateY 90;");
    MStatus status;
    MFnCamera camera(dagtest::pathOf("cam"), &status); // the transform's path reaches its camera shape
    ASSERT_EQ(status, MStatus::kSuccess);
    EXPECT_EQ(camera.partialPathName(), MString("camShape"));
    expectNear(MVector(camera.eyePoint(MSpace::kObject)), MVector(0, 0, 0));
    expectNear(MVector(camera.eyePoint(MSpace::kWorld)), MVector(1, 2, 3));
    expectNear(camera.viewDirection(MSpace::kObject), MVector(0, 0, -1));
    // -z turned 90 degrees about +y is -x; +x becomes -z; +y stays.
    expectNear(camera.viewDirection(MSpace::kWorld), MVector(-1, 0, 0));
    expectNear(camera.rightDirection(MSpace::kWorld), MVector(0, 0, -1));
    expectNear(camera.upDirection(MSpace::kWorld), MVector(0, 1, 0));
}

TEST_F(DagCameraTest, LensAndRefusedEdits)
{
    melOk("createNode transform -n cam; createNode camera -n camShape -p cam;");
    MFnCamera camera(dagtest::pathOf("camShape"));
    // A 36 mm wide, 24 mm high film back: 2 atan(18 / 35) at 35 mm, 2 atan(12 / 50) at 50 mm.
    EXPECT_NEAR(camera.horizontalFieldOfView(), 0.950019886, 1e-8);
    EXPECT_EQ(camera.setFocalLength(50), MStatus::kSuccess);
    EXPECT_NEAR(camera.verticalFieldOfView(), 0.471089054, 1e-8);
    EXPECT_EQ(camera.setFocalLength(-1), MStatus::kInvalidParameter);
    EXPECT_EQ(camera.setOrthoWidth(0), MStatus::kInvalidParameter);
    EXPECT_DOUBLE_EQ(camera.focalLength(), 50.0);
    EXPECT_FALSE(camera.isOrtho());
    EXPECT_EQ(camera.setIsOrtho(true), MStatus::kSuccess);
    EXPECT_TRUE(camera.isOrtho());

    MStatus status;
    MFnCamera persp(dagtest::pathOf("persp"), &status);
    EXPECT_EQ(status, MStatus::kSuccess); // persp's shape is a camera
    melOk("createNode transform -n empty;");
    MFnCamera none(dagtest::pathOf("empty"), &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
}

} // namespace
