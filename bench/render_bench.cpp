// Drawing a 100,172-vertex mesh (a 316 x 315 polygon plane, 199,711 edges)
// through persp at 1920 x 1080, in the stages a snapshot takes, so the figures
// say what bounds a frame:
//  - Describe: the scene walked into world-space line sets (each edge once);
//  - Paint: projection, clipping, depth levels and cairo's stroking;
//  - Frame: both, as playblast draws each frame;
//  - EncodePng: the finished picture compressed to PNG bytes.
// Paint also times its floor in the same run: cairo stroking the same
// segments, already projected, as one path (x_floor = paint / floor).
// Before timing, each checks that the work happened: the edges are all there
// and the picture holds lit wire pixels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "mel/Exec.h"
#include "render/Picture.h"
#include "render/ViewPainter.h"
#include "render/ViewScene.h"
#include "scene/Scene.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace dvhost::render;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kVertices = 317 * 316;
constexpr size_t kEdges = 317 * 315 + 316 * 316;

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "render_bench: %s\n", what);
    std::exit(1);
}

void buildScene()
{
    static bool built = false;
    if (built) return;
    dvhost::messages::Capture quiet;
    require(dvhost::mel::execute("polyPlane -n ground -w 24 -h 24 -sx 316 -sy 315;").ok, "the plane was not made");
    built = true;
}

const LineSet& meshSet(const ViewScene& view)
{
    for (const LineSet& set : view.lines)
        if (set.kind == LineKind::Mesh) return set;
    require(false, "the view has no mesh");
    return view.lines.front();
}

// Pixels that are not the background's greys: the wire's pale blue.
size_t wirePixels(Picture& picture)
{
    cairo_surface_flush(picture.surface());
    const unsigned char* data = cairo_image_surface_get_data(picture.surface());
    const int stride = cairo_image_surface_get_stride(picture.surface());
    size_t lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* p = data + y * stride + x * 4; // B G R A
            if (p[0] > p[2] + 16) ++lit;
        }
    return lit;
}

ViewScene describe() { return describeActiveView(); }

void BM_Describe(benchmark::State& state)
{
    buildScene();
    const ViewScene view = describe();
    require(meshSet(view).points.size() == kVertices, "not every vertex was described");
    require(meshSet(view).segments.size() == kEdges, "not every edge was described, or one twice");
    for (auto _ : state) benchmark::DoNotOptimize(describe());
    state.SetItemsProcessed(state.iterations() * kEdges);
}
BENCHMARK(BM_Describe)->Unit(benchmark::kMillisecond);

void BM_Paint(benchmark::State& state)
{
    buildScene();
    const ViewScene view = describe();
    Picture picture(kWidth, kHeight);
    paintView(picture.context(), view, kWidth, kHeight);
    require(wirePixels(picture) > 100000, "the mesh was not drawn");

    // The floor: the same segments projected once, outside the timing, then
    // stroked by cairo as one path at the same width.
    const Projection projection(view.camera, kWidth, kHeight);
    std::vector<ImagePoint> projected;
    for (const MPoint& p : meshSet(view).points) projected.push_back(projection.fromCamera(projection.toCamera(p)));
    Picture floorPicture(kWidth, kHeight);
    cairo_t* cr = floorPicture.context();
    double paintSeconds = 0.0, floorSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        paintView(picture.context(), view, kWidth, kHeight);
        cairo_surface_flush(picture.surface());
        const auto painted = Clock::now();
        state.PauseTiming();
        const auto floorStart = Clock::now();
        // As the painter strokes a dense object: one pixel wide, fast antialiasing.
        cairo_set_source_rgb(cr, 0.72, 0.80, 0.90);
        cairo_set_line_width(cr, 1.0);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
        for (const auto& [a, b] : meshSet(view).segments) {
            cairo_move_to(cr, projected[a].x, projected[a].y);
            cairo_line_to(cr, projected[b].x, projected[b].y);
        }
        cairo_stroke(cr);
        cairo_surface_flush(floorPicture.surface());
        floorSeconds += std::chrono::duration<double>(Clock::now() - floorStart).count();
        paintSeconds += std::chrono::duration<double>(painted - start).count();
        state.ResumeTiming();
    }
    state.counters["x_floor"] = floorSeconds > 0 ? paintSeconds / floorSeconds : 0.0;
    state.counters["floor_ms"] = 1e3 * floorSeconds / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kEdges);
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state)
{
    buildScene();
    Picture picture(kWidth, kHeight);
    for (auto _ : state) {
        paintView(picture.context(), describe(), kWidth, kHeight);
        cairo_surface_flush(picture.surface());
    }
    require(wirePixels(picture) > 100000, "the mesh was not drawn");
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state)
{
    buildScene();
    Picture picture(kWidth, kHeight);
    paintView(picture.context(), describe(), kWidth, kHeight);
    std::string bytes;
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    for (auto _ : state) {
        bytes.clear();
        require(cairo_surface_write_to_png_stream(picture.surface(), append, &bytes) == CAIRO_STATUS_SUCCESS,
                "the picture was not encoded");
    }
    require(bytes.size() > 1000 && bytes.substr(1, 3) == "PNG", "no PNG came out");
    state.counters["png_kb"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

} // namespace
