// Edits through the API at scale:
//  - every vertex of a 1,000,000-vertex mesh moved by MItMeshVertex::translateBy in
//    world space, beside a raw loop adding the same vector to the same points (the
//    floor); the ratio of the two is printed at the end (target: at most 3);
//  - 10,000 transforms selected, then walked with MItSelectionList and moved with
//    MFnTransform::translateBy in world space.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>

#include "core/Init.h"
#include "core/Messages.h"
#include "mel/Exec.h"
#include "scene/Scene.h"
#include "scene/geometry/ShapeNodes.h"

namespace {

using dvhost::scene::Scene;

const MVector kStep(0.001, -0.002, 0.003);

MDagPath pathOf(const std::string& name)
{
    MDagPath path;
    MDagPath::getAPathTo(Scene::instance().find(name)->object(), path);
    return path;
}

// A 1000 x 1000 vertex plane under a transform that is turned, scaled and moved,
// so that world-space edits really go through the inverse matrix.
void makeMesh()
{
    static bool made = false;
    if (made) return;
    made = true;
    dvhost::messages::Capture quiet;
    dvhost::mel::execute("polyPlane -sx 999 -sy 999 -n bigMesh; xform -t 1 2 3 -ro 10 20 30 -s 2 2 2 bigMesh;");
}

void BM_MeshRawLoop(benchmark::State& state)
{
    makeMesh();
    auto* shape = dvhost::scene::asGeometryShape(Scene::instance().find("bigMeshShape"));
    std::vector<MPoint>& points = shape->points();
    for (auto _ : state) {
        for (MPoint& p : points) {
            p.x += kStep.x;
            p.y += kStep.y;
            p.z += kStep.z;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_MeshRawLoop)->Unit(benchmark::kMillisecond);

void BM_MeshVertexTranslateByWorld(benchmark::State& state)
{
    makeMesh();
    const MDagPath path = pathOf("bigMesh");
    int64_t vertices = 0;
    for (auto _ : state) {
        MItMeshVertex it(path);
        for (; !it.isDone(); it.next()) it.translateBy(kStep, MSpace::kWorld);
        it.updateSurface();
        vertices += it.count();
    }
    state.SetItemsProcessed(vertices);
}
BENCHMARK(BM_MeshVertexTranslateByWorld)->Unit(benchmark::kMillisecond);

constexpr int kTransforms = 10000;

void makeTransforms()
{
    static bool made = false;
    if (made) return;
    made = true;
    Scene& scene = Scene::instance();
    for (int i = 0; i < kTransforms; ++i) scene.createNode("transform", "walked" + std::to_string(i));
}

MSelectionList allTransforms()
{
    MSelectionList list;
    for (int i = 0; i < kTransforms; ++i) list.add(pathOf("walked" + std::to_string(i)));
    return list;
}

void BM_SelectTransforms(benchmark::State& state)
{
    makeTransforms();
    const MSelectionList list = allTransforms();
    for (auto _ : state) {
        MGlobal::clearSelectionList();
        MGlobal::setActiveSelectionList(list, MGlobal::kAddToList);
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}
BENCHMARK(BM_SelectTransforms)->Unit(benchmark::kMillisecond);

void BM_WalkSelectionTranslateByWorld(benchmark::State& state)
{
    makeTransforms();
    MGlobal::setActiveSelectionList(allTransforms());
    for (auto _ : state) {
        MSelectionList selection;
        MGlobal::getActiveSelectionList(selection);
        MStatus status;
        for (MItSelectionList it(selection, MFn::kInvalid, &status); !it.isDone(); it.next()) {
            MDagPath path;
            MObject component;
            it.getDagPath(path, component);
            MFnTransform fn(path, &status);
            if (status) fn.translateBy(kStep, MSpace::kWorld);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}
BENCHMARK(BM_WalkSelectionTranslateByWorld)->Unit(benchmark::kMillisecond);

// Shows the usual table and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    dvhost::initialize();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto raw = reporter.times.find("BM_MeshRawLoop");
    const auto iterated = reporter.times.find("BM_MeshVertexTranslateByWorld");
    if (raw != reporter.times.end() && iterated != reporter.times.end() && raw->second > 0)
        std::printf("MItMeshVertex::translateBy (world) / raw loop: %.2f (target: at most 3)\n",
                    iterated->second / raw->second);
    benchmark::Shutdown();
    return 0;
}
