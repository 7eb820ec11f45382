// Edits through the API at scale, each beside a raw loop doing the same arithmetic
// on plain arrays (its floor), timed in the same run; `x_floor` is the edit's time
// over the floor's.
//  - every vertex of a 1,000,000-vertex mesh moved by MItMeshVertex::translateBy in
//    world space; floor: the world step taken into object space once and added to
//    1M points (target: x_floor at most 3);
//  - one motion report on 10,000 selected transforms under a turned, scaled parent:
//    each read in world space, its distance from an eye point taken, and moved by
//    MFnTransform::translateBy in world space by the step scaled by that distance;
//    floor: the same distances, the same steps added to each translation and each
//    4x4 world matrix recomputed from the parent's (target: x_floor at most 5).
// Before timing, each checks that the edit really moved what it should.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MMatrix.h>
#include <maya/MSelectionList.h>

#include "core/Messages.h"
#include "mel/Exec.h"
#include "scene/Scene.h"
#include "scene/geometry/ShapeNodes.h"

namespace {

using dvhost::scene::Scene;
using Clock = std::chrono::steady_clock;

const MVector kStep(0.001, -0.002, 0.003);
const MPoint kEye(3.0, 40.0, 60.0);

MDagPath pathOf(const std::string& name)
{
    MDagPath path;
    MDagPath::getAPathTo(Scene::instance().find(name)->object(), path);
    return path;
}

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "dag_edit_bench: %s\n", what);
    std::exit(1);
}

// Runs the edit (timed by the benchmark) and then its floor (outside the
// benchmark's timing) once per iteration, and reports their ratio.
template <class Edit, class Floor>
void timeAgainstFloor(benchmark::State& state, Edit edit, Floor floor)
{
    double editSeconds = 0.0;
    double floorSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        edit();
        const auto edited = Clock::now();
        state.PauseTiming();
        const auto floorStart = Clock::now();
        floor();
        benchmark::ClobberMemory();
        floorSeconds += std::chrono::duration<double>(Clock::now() - floorStart).count();
        editSeconds += std::chrono::duration<double>(edited - start).count();
        state.ResumeTiming();
    }
    state.counters["x_floor"] = floorSeconds > 0 ? editSeconds / floorSeconds : 0.0;
    state.counters["floor_ms"] = 1e3 * floorSeconds / static_cast<double>(state.iterations());
}

// ---- mesh vertices --------------------------------------------------------------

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

void moveVertices(const MDagPath& path)
{
    MItMeshVertex it(path);
    for (; !it.isDone(); it.next()) it.translateBy(kStep, MSpace::kWorld);
    it.updateSurface();
}

void BM_MeshVertexTranslateByWorld(benchmark::State& state)
{
    makeMesh();
    const MDagPath path = pathOf("bigMesh");
    std::vector<MPoint>& points = dvhost::scene::asGeometryShape(Scene::instance().find("bigMeshShape"))->points();
    std::vector<MPoint> raw = points;
    const MVector objectStep = kStep * path.inclusiveMatrixInverse();
    auto floor = [&] {
        for (MPoint& p : raw) {
            p.x += objectStep.x;
            p.y += objectStep.y;
            p.z += objectStep.z;
        }
    };

    // The edit moves every vertex by the step in world space, as the floor does.
    const MMatrix toWorld = path.inclusiveMatrix();
    const MPoint before = points[123457] * toWorld;
    moveVertices(path);
    floor();
    require((points[123457] * toWorld - (before + kStep)).length() < 1e-9, "a vertex did not move by the world step");
    require((points[999999] - raw[999999]).length() < 1e-9, "the floor and the edit disagree");

    timeAgainstFloor(state, [&] { moveVertices(path); }, floor);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_MeshVertexTranslateByWorld)->Unit(benchmark::kMillisecond);

// ---- transforms -----------------------------------------------------------------

constexpr int kTransforms = 10000;

MVector startPosition(int i) { return MVector(i % 100, (i / 100) % 10, i / 1000); }

void makeTransforms()
{
    static bool made = false;
    if (made) return;
    made = true;
    dvhost::messages::Capture quiet;
    dvhost::mel::execute("createNode transform -n rig; xform -t 5 -1 2 -ro 0 30 10 -s 2 2 2 rig;");
    Scene& scene = Scene::instance();
    dvhost::scene::Node* rig = scene.find("rig");
    for (int i = 0; i < kTransforms; ++i) {
        auto node = scene.createNode("transform", "walked" + std::to_string(i), rig);
        MFnTransform(node->object()).setTranslation(startPosition(i), MSpace::kTransform);
    }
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

// One report: each selected transform moves by the step scaled by its distance from the eye.
void applyReport()
{
    MSelectionList selection;
    MGlobal::getActiveSelectionList(selection);
    MStatus status;
    MDagPath path;
    MObject component;
    for (MItSelectionList it(selection, MFn::kInvalid, &status); !it.isDone(); it.next()) {
        it.getDagPath(path, component);
        MFnTransform fn(path, &status);
        if (!status) continue;
        const MVector world = fn.translation(MSpace::kWorld);
        const double distance = (MPoint(world) - kEye).length();
        fn.translateBy(kStep * distance, MSpace::kWorld);
    }
}

// The floor's transforms: a translation and a world matrix each, under one parent.
struct RawTransforms {
    MMatrix parentWorld;
    MMatrix parentInverse;
    std::vector<MVector> translation;
    std::vector<MMatrix> world;

    void report()
    {
        for (size_t i = 0; i < translation.size(); ++i) {
            MMatrix& w = world[i];
            const double dx = w.matrix[3][0] - kEye.x, dy = w.matrix[3][1] - kEye.y, dz = w.matrix[3][2] - kEye.z;
            const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            translation[i] += (kStep * distance) * parentInverse;
            MMatrix local;
            local.matrix[3][0] = translation[i].x;
            local.matrix[3][1] = translation[i].y;
            local.matrix[3][2] = translation[i].z;
            w = local * parentWorld;
        }
    }
};

void BM_WalkSelectionTranslateByWorld(benchmark::State& state)
{
    makeTransforms();
    MGlobal::setActiveSelectionList(allTransforms());
    RawTransforms raw;
    raw.parentWorld = pathOf("rig").inclusiveMatrix();
    raw.parentInverse = raw.parentWorld.inverse();
    for (int i = 0; i < kTransforms; ++i) {
        const MDagPath path = pathOf("walked" + std::to_string(i));
        raw.translation.push_back(MFnTransform(path).translation(MSpace::kTransform));
        raw.world.push_back(path.inclusiveMatrix());
    }

    // A transform moves by its distance times the step in world space, as in the floor.
    const MDagPath probe = pathOf("walked4321");
    const MVector before = MFnTransform(probe).translation(MSpace::kWorld);
    const double distance = (MPoint(before) - kEye).length();
    applyReport();
    raw.report();
    const MVector after = MFnTransform(probe).translation(MSpace::kWorld);
    require((after - (before + kStep * distance)).length() < 1e-9, "a transform did not move by its scaled step");
    const MMatrix& rawWorld = raw.world[4321];
    require((after - MVector(rawWorld.matrix[3][0], rawWorld.matrix[3][1], rawWorld.matrix[3][2])).length() < 1e-9,
            "the floor and the edit disagree");

    timeAgainstFloor(state, applyReport, [&] { raw.report(); });
    state.SetItemsProcessed(state.iterations() * kTransforms);
}
BENCHMARK(BM_WalkSelectionTranslateByWorld)->Unit(benchmark::kMillisecond);

} // namespace
