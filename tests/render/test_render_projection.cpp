// Where world points land on the image, against values worked out by hand from
// the camera's focal length, film aperture (or orthographic width) and the
// image size.
#include <cmath>

#include "render/ViewCamera.h"
#include "scene/SceneError.h"
#include "render_test_support.h"

namespace {

using dvhost::render::Projection;
using dvhost::render::viewCameraOf;
using rendertest::melOk;

struct ProjectionCase {
    const char* name;
    const char* setUp;   // MEL making the camera "cam" (or using a default one)
    const char* camera;
    int width, height;
    MPoint world;
    double x, y, depth;
};

// Hand derivations (film in mm: 1.41732 in = 36 mm, 0.94488 in = 24 mm; the
// image shows the largest region of its own shape inside the gate):
//   straight: camera at z = 10 looking down -z; (1, 0.5, 0) is at depth 10 and
//     falls on the film at 35 * 1 / 10 = 3.5 mm, 35 * 0.5 / 10 = 1.75 mm.
//     640 x 480 (4:3, narrower than 3:2) shows 32 x 24 mm:
//       x = 320 + 3.5 / 32 * 640 = 390, y = 240 - 1.75 / 24 * 480 = 205.
//     600 x 200 (3:1, wider) shows 36 x 12 mm:
//       x = 300 + 3.5 / 36 * 600 = 358.333, y = 100 - 1.75 / 12 * 200 = 70.833.
//   long lens: focal length 70 doubles the film offsets: x = 320 + 140 = 460, y = 240 - 70 = 170.
//   persp (the default): at (28, 21, 28) it looks at the origin, 44.82187 away,
//     so the origin is the centre. Its x axis is (cos 45, 0, -sin 45): a point one
//     unit along it from the origin is at x 1, depth 44.82187:
//       x = 320 + 35 / 44.82187 / 32 * 640 = 335.6174.
//   top (orthographic, width 30): 300 pixels over 30 cm, 10 per cm, looking down
//     -y with -z up: (3, 0, 2) is 3 right and 2 down of the centre: (180, 120).
//   narrow ortho: width 10 on 200 pixels, 20 per cm: (1, 0, -1) -> (120, 30).
const ProjectionCase kCases[] = {
    {"straight_4x3", "createNode transform -n cam; createNode camera -p cam; setAttr cam.tz 10;", "cam", 640, 480,
     MPoint(1, 0.5, 0), 390.0, 205.0, 10.0},
    {"straight_wide", "createNode transform -n cam; createNode camera -p cam; setAttr cam.tz 10;", "cam", 600, 200,
     MPoint(1, 0.5, 0), 300.0 + 3.5 / 36 * 600, 100.0 - 1.75 / 12 * 200, 10.0},
    {"long_lens",
     "createNode transform -n cam; createNode camera -n camShape -p cam; setAttr cam.tz 10; setAttr camShape.fl 70;",
     "cam", 640, 480, MPoint(1, 0.5, 0), 460.0, 170.0, 10.0},
    {"persp_centre", "", "persp", 640, 480, MPoint(0, 0, 0), 320.0, 240.0, 44.82186966202994},
    {"persp_side", "", "persp", 640, 480, MPoint(std::sqrt(0.5), 0, -std::sqrt(0.5)), 335.6174, 240.0,
     44.82186966202994},
    {"top", "", "top", 300, 200, MPoint(3, 0, 2), 180.0, 120.0, 1000.1},
    {"narrow_ortho", "setAttr topShape.orthographicWidth 10;", "topShape", 200, 100, MPoint(1, 0, -1), 120.0, 30.0,
     1000.1},
};

using CameraTest = rendertest::RenderTest;

void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

class ProjectionTest : public rendertest::RenderTest, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(ProjectionTest, PointLandsOnTheHandDerivedPixel)
{
    const ProjectionCase& c = GetParam();
    if (*c.setUp) melOk(c.setUp);
    dvhost::scene::Node* node = dvhost::scene::Scene::instance().find(c.camera);
    ASSERT_NE(node, nullptr);
    Projection projection(viewCameraOf(*node), c.width, c.height);
    auto at = projection.project(c.world);
    ASSERT_TRUE(at.has_value());
    // A hundredth of a pixel: persp's rotation is stored to a thousandth of a
    // degree, which moves the origin 0.004 pixels off the exact centre.
    EXPECT_NEAR(at->x, c.x, 1e-2);
    EXPECT_NEAR(at->y, c.y, 1e-2);
    EXPECT_NEAR(at->depth, c.depth, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cameras, ProjectionTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CameraTest, CameraShapeHasTheFilmBackDefaults)
{
    dvhost::scene::Node* shape = dvhost::scene::Scene::instance().find("perspShape");
    ASSERT_NE(shape, nullptr);
    const auto camera = viewCameraOf(*shape);
    EXPECT_EQ(camera.name, "persp");
    EXPECT_DOUBLE_EQ(camera.focalLength, 35.0);
    EXPECT_DOUBLE_EQ(camera.horizontalAperture, 1.41732);
    EXPECT_DOUBLE_EQ(camera.verticalAperture, 0.94488);
    EXPECT_DOUBLE_EQ(camera.orthographicWidth, 30.0);
    EXPECT_FALSE(camera.orthographic);
}

TEST_F(CameraTest, PointsOutsideTheClipPlanesDoNotProject)
{
    melOk("createNode transform -n cam; createNode camera -n camShape -p cam; setAttr cam.tz 10; "
          "setAttr camShape.farClipPlane 100;");
    Projection projection(viewCameraOf(*dvhost::scene::Scene::instance().find("cam")), 640, 480);
    EXPECT_FALSE(projection.project(MPoint(0, 0, 20)).has_value());     // behind the camera
    EXPECT_FALSE(projection.project(MPoint(0, 0, 9.95)).has_value());   // nearer than 0.1
    EXPECT_FALSE(projection.project(MPoint(0, 0, -95)).has_value());    // beyond 100
    EXPECT_TRUE(projection.project(MPoint(0, 0, -89)).has_value());
}

TEST_F(CameraTest, NodeThatIsNotACameraIsRefused)
{
    melOk("polyCube -n box;");
    try {
        viewCameraOf(*dvhost::scene::Scene::instance().find("box"));
        FAIL() << "box was taken for a camera";
    } catch (const dvhost::scene::SceneError& e) {
        EXPECT_STREQ(e.what(), "box is not a camera");
    }
}

} // namespace
