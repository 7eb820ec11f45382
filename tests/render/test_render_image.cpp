// A small fixed scene drawn through the snapshot command and compared with the
// reference picture beside this file, pixel by pixel. The reference was made
// once and checked by eye: a grid on the grey gradient, a selected cube in the
// lead's green, a curve, a lattice and a locator in their own colours.
// DV_RENDER_REFERENCE_UPDATE=1 writes it again from this build.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "render_test_support.h"

namespace {

using rendertest::melOk;

// Per channel, 0..255: room for antialiasing that differs in the last bit, far
// below what a moved or missing line makes.
constexpr int kTolerance = 6;

const char* const kScene = R"(
polyCube -n box -w 4 -h 4 -d 4;
move 0 2 0 box;
curve -d 3 -p -8 0 6 -p -4 5 6 -p 0 0 6 -p 4 5 6 -p 8 0 6 -n wire;
lattice -n lat;
move 7 1 -3 lat;
createNode transform -n marker;
createNode locator -p marker;
move -6 1 -2 marker;
select -r box;
)";

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface load(const std::string& path)
{
    Surface s(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
    EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << path;
    return s;
}

struct Difference {
    int largest = 0;   // largest channel difference
    int pixels = 0;    // pixels beyond the tolerance
};

Difference compare(cairo_surface_t* a, cairo_surface_t* b)
{
    Difference d;
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    EXPECT_EQ(w, cairo_image_surface_get_width(b));
    EXPECT_EQ(h, cairo_image_surface_get_height(b));
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return {255, w * h};
    for (int y = 0; y < h; ++y) {
        const unsigned char* ra = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
        const unsigned char* rb = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
        for (int x = 0; x < w; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(ra[x * 4 + c] - rb[x * 4 + c]));
            d.largest = std::max(d.largest, worst);
            if (worst > kTolerance) ++d.pixels;
        }
    }
    return d;
}

class ImageTest : public rendertest::RenderTest {
protected:
    std::string snapshot(const std::string& name)
    {
        const std::string path = file(name);
        melOk("snapshotView -f \"" + path + "\" -w 160 -h 120;");
        return path;
    }
};

TEST_F(ImageTest, FixedSceneMatchesTheReference)
{
    melOk(kScene);
    const std::string drawn = snapshot("drawn.png");
    const std::string reference = std::string(RENDER_REFERENCE_DIR) + "/fixed_scene_160x120.png";
    if (const char* update = std::getenv("DV_RENDER_REFERENCE_UPDATE"); update && std::string(update) == "1")
        std::filesystem::copy_file(drawn, reference, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(std::filesystem::exists(reference)) << "missing reference picture " << reference;
    const Difference d = compare(load(drawn).get(), load(reference).get());
    EXPECT_EQ(d.pixels, 0) << "largest channel difference " << d.largest;
}

// Each edit changes what the view shows: the picture must no longer match.
TEST_F(ImageTest, ChangedSceneChangesThePicture)
{
    melOk(kScene);
    const Surface before = load(snapshot("before.png"));
    const char* edits[] = {"move -r 1 0 0 box;", "select -cl;", "delete lat;", "setAttr perspShape.fl 50;"};
    for (const char* edit : edits) {
        melOk(edit);
        const Difference d = compare(before.get(), load(snapshot("after.png")).get());
        EXPECT_GT(d.pixels, 20) << edit;
    }
}

} // namespace
