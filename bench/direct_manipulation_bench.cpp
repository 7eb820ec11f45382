// One motion report applied by applyMotion, beside a raw loop doing the same
// arithmetic on plain memory (the floor), each iteration timing both:
//  - 1,000,000 selected mesh vertices, each moved by the report times its own
//    object-space distance from the camera; floor: the same distances and
//    additions on 1M four-double points (target x_floor <= 4);
//  - 10,000 selected transforms under a turned, scaled parent, each moved in
//    world space by the report times its distance; floor: the same distances,
//    the vector added to each translation and each 4x4 world matrix recomputed
//    from the parent's (target x_floor <= 5).
// The report carries no rotation, so both sides do the same work. Before timing,
// each checks that a point really landed where the formula puts it.
//
// Counters: x_floor (applyMotion's time over the floor's, same iterations) and
// floor_ms.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "manip/ApplyMotion.h"
#include "plugin/PluginState.h"

namespace {

using Clock = std::chrono::steady_clock;
using Point4 = std::array<double, 4>;

const MVector kReport(0.001, -0.002, 0.003);
const MPoint kCamera(3.0, -4.0, 50.0);

MotionState reportState()
{
    MotionState m;
    m.lastMotion = {kReport.x, kReport.y, kReport.z, 0.0, 0.0, 0.0, 1.0};
    m.cameraPosition = kCamera;
    return m;
}

bool mel(const std::string& text) { return MGlobal::executeCommand(MString(text), false, false) == MStatus::kSuccess; }

MDagPath pathOf(const std::string& name)
{
    MSelectionList list;
    list.add(MString(name));
    MDagPath path;
    list.getDagPath(0, path);
    return path;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Times applyMotion against the floor, alternating them each iteration; the
// benchmark's time is applyMotion's.
template <class Floor>
void timeAgainstFloor(benchmark::State& state, Floor floor)
{
    const MotionState motion = reportState();
    double applied = 0.0, floored = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        floor();
        const auto t1 = Clock::now();
        applyMotion(motion);
        const auto t2 = Clock::now();
        floored += seconds(t1 - t0);
        applied += seconds(t2 - t1);
        state.SetIterationTime(seconds(t2 - t1));
    }
    state.counters["x_floor"] = applied / floored;
    state.counters["floor_ms"] = 1000.0 * floored / static_cast<double>(state.iterations());
}

// --- mesh vertices -----------------------------------------------------------

constexpr int kVertexSide = 1000; // a 1000 x 1000 vertex plane

struct VertexProbe {
    MPoint object;
    MPoint world;
};

VertexProbe probeVertex(const MDagPath& mesh, int index)
{
    MItMeshVertex it(mesh);
    for (int i = 0; i < index; ++i) it.next();
    return {it.position(MSpace::kObject), it.position(MSpace::kWorld)};
}

void BM_MeshVertices(benchmark::State& state)
{
    if (!mel("polyPlane -w 40 -h 40 -sx 999 -sy 999 -n bigMesh; xform -t 1 2 3 -ro 10 20 30 -s 2 2 2 bigMesh;"
             "select bigMesh.vtx[0:999999];")) {
        state.SkipWithError("the mesh could not be made");
        return;
    }
    const MDagPath mesh = pathOf("bigMeshShape");
    std::vector<Point4> raw;
    raw.reserve(static_cast<size_t>(kVertexSide) * kVertexSide);
    for (MItMeshVertex it(mesh); !it.isDone(); it.next()) {
        const MPoint p = it.position(MSpace::kObject);
        raw.push_back({p.x, p.y, p.z, 1.0});
    }

    // Each vertex moves in the world by the report times its object-space distance.
    const int probe = 123456;
    const VertexProbe before = probeVertex(mesh, probe);
    applyMotion(reportState());
    const MPoint expected = before.world + kReport * before.object.distanceTo(kCamera);
    if (!probeVertex(mesh, probe).world.isEquivalent(expected, 1e-9)) {
        state.SkipWithError("a vertex did not land where its distance puts it");
        return;
    }

    timeAgainstFloor(state, [&] {
        for (Point4& p : raw) {
            const double dx = p[0] - kCamera.x, dy = p[1] - kCamera.y, dz = p[2] - kCamera.z;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            p[0] += kReport.x * d;
            p[1] += kReport.y * d;
            p[2] += kReport.z * d;
        }
        benchmark::ClobberMemory();
    });
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(raw.size()));
    mel("select -cl; delete bigMesh;");
}
BENCHMARK(BM_MeshVertices)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- transforms --------------------------------------------------------------

constexpr int kTransforms = 10000;

struct RawTransform {
    MVector translate;
    MMatrix world;
};

void BM_Transforms(benchmark::State& state)
{
    bool made = mel("createNode transform -n rig; xform -t 5 0 -3 -ro 0 30 0 -s 2 2 2 rig;");
    MSelectionList selection;
    for (int i = 0; i < kTransforms && made; ++i) {
        const std::string name = "moved" + std::to_string(i);
        made = mel("createNode transform -p rig -n " + name + "; xform -t " + std::to_string(i % 100) + " " +
                   std::to_string(i / 100) + " 1 " + name + ";");
        selection.add(pathOf(name));
    }
    if (!made || MGlobal::setActiveSelectionList(selection) != MStatus::kSuccess) {
        state.SkipWithError("the transforms could not be made");
        return;
    }
    const MMatrix parentWorld = pathOf("rig").inclusiveMatrix();
    std::vector<RawTransform> raw;
    raw.reserve(kTransforms);
    for (int i = 0; i < kTransforms; ++i) {
        MFnTransform fn(pathOf("moved" + std::to_string(i)));
        raw.push_back({fn.translation(MSpace::kTransform), pathOf("moved" + std::to_string(i)).inclusiveMatrix()});
    }

    // Each transform moves in the world by the report times its world distance.
    MFnTransform probe(pathOf("moved4321"));
    const MPoint before(probe.translation(MSpace::kWorld));
    applyMotion(reportState());
    const MPoint expected = before + kReport * before.distanceTo(kCamera);
    if (!MPoint(probe.translation(MSpace::kWorld)).isEquivalent(expected, 1e-9)) {
        state.SkipWithError("a transform did not land where its distance puts it");
        return;
    }

    timeAgainstFloor(state, [&] {
        for (RawTransform& t : raw) {
            const double dx = t.world.matrix[3][0] - kCamera.x, dy = t.world.matrix[3][1] - kCamera.y,
                         dz = t.world.matrix[3][2] - kCamera.z;
            t.translate += kReport * std::sqrt(dx * dx + dy * dy + dz * dz);
            MMatrix local;
            local.matrix[3][0] = t.translate.x;
            local.matrix[3][1] = t.translate.y;
            local.matrix[3][2] = t.translate.z;
            t.world = local * parentWorld;
        }
        benchmark::ClobberMemory();
    });
    state.SetItemsProcessed(state.iterations() * kTransforms);
    mel("select -cl; delete rig;");
}
BENCHMARK(BM_Transforms)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
