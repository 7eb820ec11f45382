// One motion report applied by applyMotion, beside a raw loop doing the same
// arithmetic on plain memory (the floor), each iteration timing both:
//  - 1,000,000 selected mesh vertices, each moved by the report times its own
//    object-space distance from the camera; floor: the same distances and
//    additions on 1M four-double points (target x_floor <= 4);
//  - 10,000 selected transforms under a turned, scaled parent, each moved in
//    world space by the report times its distance; floor: the same distances,
//    the vector added to each translation and each 4x4 world matrix recomputed
//    from the parent's (target x_floor <= 5);
//  - the same transforms and a report that also turns (BM_TransformsTurning);
//    floor: the same moves, each rotation composed with the turn in world space
//    and each world matrix rebuilt from it.
//  - the first report of a gesture (BM_TransformsFirstReportOfGesture): the
//    undo save of every transform, then the turning report; floor: the same
//    saves from the floor's own values, then the turning floor.
// Only the turning reports carry a rotation, so each side does the same work
// as its floor. Before timing, each checks that a point really landed where the
// formula puts it. (The filter BM_Transforms$ picks the move alone.)
//
// Counters: x_floor (applyMotion's time over the floor's, same iterations) and
// floor_ms.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "manip/ApplyMotion.h"
#include "plugin/PluginState.h"
#include "undo/UndoStore.h"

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
void timeAgainstFloor(benchmark::State& state, Floor floor, const MotionState& motion = reportState())
{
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

// kTransforms selected transforms "moved<i>" under "rig" (ry 30, scale 2), and
// each one's translation and world matrix for the floor; false when the scene
// could not be made.
bool makeSelectedRig(std::vector<RawTransform>& raw)
{
    bool made = mel("createNode transform -n rig; xform -t 5 0 -3 -ro 0 30 0 -s 2 2 2 rig;");
    MSelectionList selection;
    for (int i = 0; i < kTransforms && made; ++i) {
        const std::string name = "moved" + std::to_string(i);
        made = mel("createNode transform -p rig -n " + name + "; xform -t " + std::to_string(i % 100) + " " +
                   std::to_string(i / 100) + " 1 " + name + ";");
        selection.add(pathOf(name));
    }
    if (!made || MGlobal::setActiveSelectionList(selection) != MStatus::kSuccess) return false;
    raw.reserve(kTransforms);
    for (int i = 0; i < kTransforms; ++i) {
        MFnTransform fn(pathOf("moved" + std::to_string(i)));
        raw.push_back({fn.translation(MSpace::kTransform), pathOf("moved" + std::to_string(i)).inclusiveMatrix()});
    }
    return true;
}

void BM_Transforms(benchmark::State& state)
{
    std::vector<RawTransform> raw;
    if (!makeSelectedRig(raw)) {
        state.SkipWithError("the transforms could not be made");
        return;
    }
    const MMatrix parentWorld = pathOf("rig").inclusiveMatrix();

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

// The turn of BM_TransformsTurning: 0.004 radians about (1, 2, 2) / 3, as its
// quaternion and, independently, as the rotation matrix (row vectors) that
// Rodrigues' formula gives: c I + (1 - c) u u^T + s [u]x^T.
const MVector kTurnAxis(1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
constexpr double kTurnAngle = 0.004;

MMatrix turnMatrix()
{
    const double c = std::cos(kTurnAngle), s = std::sin(kTurnAngle);
    const MVector& u = kTurnAxis;
    const double cross[3][3] = {{0.0, u.z, -u.y}, {-u.z, 0.0, u.x}, {u.y, -u.x, 0.0}};
    MMatrix m;
    for (unsigned int i = 0; i < 3; ++i)
        for (unsigned int j = 0; j < 3; ++j) m.matrix[i][j] = (i == j ? c : 0.0) + (1.0 - c) * u[i] * u[j] + s * cross[i][j];
    return m;
}

// The report of BM_TransformsTurning: the move of BM_Transforms and the turn.
MotionState turningReport()
{
    MotionState motion = reportState();
    const MVector v = kTurnAxis * std::sin(0.5 * kTurnAngle);
    motion.lastMotion = {kReport.x, kReport.y, kReport.z, v.x, v.y, v.z, std::cos(0.5 * kTurnAngle)};
    return motion;
}

// Gives transform i the rotation startOf(i); answers the rotations as
// quaternions, for the floor.
template <class Start>
std::vector<MQuaternion> turnEachTransform(Start startOf)
{
    std::vector<MQuaternion> rotations;
    rotations.reserve(kTransforms);
    for (int i = 0; i < kTransforms; ++i) {
        const MEulerRotation start = startOf(i);
        MFnTransform(pathOf("moved" + std::to_string(i))).setRotation(start);
        rotations.push_back(start.asQuaternion());
    }
    return rotations;
}

// The rig's rotation (ry 30): the floors keep each rotation as a quaternion,
// and the turn in world space is that rotation P taken out and put back,
// R' = R * (P q P^-1).
const MQuaternion kRigRotation(std::numbers::pi / 6.0, MVector::yAxis);

MQuaternion turnUnderTheRig(const MotionState& motion)
{
    const MQuaternion q(motion.lastMotion.qx, motion.lastMotion.qy, motion.lastMotion.qz, motion.lastMotion.qw);
    return kRigRotation * q * kRigRotation.inverse();
}

// One transform of a turning floor: moved by the report times its distance,
// turned, its world matrix rebuilt from the rotation and the parent's.
void moveAndTurn(RawTransform& t, MQuaternion& rotation, const MQuaternion& localTurn, const MMatrix& parentWorld)
{
    const double dx = t.world.matrix[3][0] - kCamera.x, dy = t.world.matrix[3][1] - kCamera.y,
                 dz = t.world.matrix[3][2] - kCamera.z;
    t.translate += kReport * std::sqrt(dx * dx + dy * dy + dz * dz);
    rotation = rotation * localTurn;
    MMatrix local = rotation.asMatrix();
    local.matrix[3][0] = t.translate.x;
    local.matrix[3][1] = t.translate.y;
    local.matrix[3][2] = t.translate.z;
    t.world = local * parentWorld;
}

void BM_TransformsTurning(benchmark::State& state)
{
    std::vector<RawTransform> raw;
    if (!makeSelectedRig(raw)) {
        state.SkipWithError("the transforms could not be made");
        return;
    }
    // Turned already, each its own way, as an artist's objects are: a report
    // changes angles the scene holds rather than making them, and no two
    // transforms share a rotation.
    std::vector<MQuaternion> rotations =
        turnEachTransform([](int i) { return MEulerRotation(0.1 + 1e-4 * i, -0.2 + 0.01 * (i % 100), 0.3); });
    const MMatrix parentWorld = pathOf("rig").inclusiveMatrix();
    const MotionState motion = turningReport();

    // Each transform's world orientation turns by the turn (the parent's scale is
    // uniform, so the world matrix's 3x3 is simply followed by it) and its
    // translation moves as in BM_Transforms.
    const MDagPath probePath = pathOf("moved4321");
    const MMatrix before = probePath.inclusiveMatrix();
    const MPoint from(before.matrix[3][0], before.matrix[3][1], before.matrix[3][2]);
    applyMotion(motion);
    const MMatrix expected = before * turnMatrix();
    const MMatrix after = probePath.inclusiveMatrix();
    const MPoint to(after.matrix[3][0], after.matrix[3][1], after.matrix[3][2]);
    bool turned = to.isEquivalent(from + kReport * from.distanceTo(kCamera), 1e-9);
    for (unsigned int i = 0; i < 3; ++i)
        for (unsigned int j = 0; j < 3; ++j) turned = turned && std::fabs(after.matrix[i][j] - expected.matrix[i][j]) < 1e-12;
    if (!turned) {
        state.SkipWithError("a transform did not turn and move where the report puts it");
        return;
    }

    const MQuaternion localTurn = turnUnderTheRig(motion);
    timeAgainstFloor(
        state,
        [&] {
            for (size_t i = 0; i < raw.size(); ++i) moveAndTurn(raw[i], rotations[i], localTurn, parentWorld);
            benchmark::ClobberMemory();
        },
        motion);
    state.SetItemsProcessed(state.iterations() * kTransforms);
    mel("select -cl; delete rig;");
}
BENCHMARK(BM_TransformsTurning)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first report of a gesture: before the same turning report moves the
// transforms, the undo store saves each one's world rotation, world translation
// and scale (one save requested before every report). The floor does the same
// saves from its own quaternions and matrices, then the turning floor's work.
// The snapshots are kept until the end, as a session's undo queue keeps them.
void BM_TransformsFirstReportOfGesture(benchmark::State& state)
{
    std::vector<RawTransform> raw;
    if (!makeSelectedRig(raw)) {
        state.SkipWithError("the transforms could not be made");
        return;
    }
    std::vector<MQuaternion> rotations = turnEachTransform([](int i) {
        return MEulerRotation(-0.4 + 2e-4 * i, 0.25 - 0.005 * (i % 100), 1.2, MEulerRotation::kZXY);
    });
    const MMatrix parentWorld = pathOf("rig").inclusiveMatrix();
    const MotionState motion = turningReport();

    // The saved record of a transform holds its world orientation (its own
    // rotation followed by the parent's: ry 30, the parent's scale being
    // uniform) and its world translation from before the report.
    const int probe = 4321;
    const MDagPath probePath = pathOf("moved" + std::to_string(probe));
    const MMatrix before = probePath.inclusiveMatrix();
    undoStore.requestSave();
    applyMotion(motion);
    const UndoSnapshot* snapshot = undoStore.current();
    bool saved = snapshot && snapshot->m_records.size() == static_cast<size_t>(kTransforms);
    if (saved) {
        const UndoRecord& record = snapshot->m_records[probe];
        saved = record.m_pRotation && record.m_pTranslation &&
                record.m_pRotation->isEquivalent(rotations[probe] * kRigRotation, 1e-12) &&
                record.m_pTranslation->isEquivalent(MPoint(before.matrix[3][0], before.matrix[3][1], before.matrix[3][2]),
                                                    1e-12);
    }
    const MMatrix expected = before * turnMatrix();
    const MMatrix after = probePath.inclusiveMatrix();
    for (unsigned int i = 0; i < 3; ++i)
        for (unsigned int j = 0; j < 3; ++j) saved = saved && std::fabs(after.matrix[i][j] - expected.matrix[i][j]) < 1e-12;
    if (!saved) {
        state.SkipWithError("the first report did not save and turn the transforms as the formulas say");
        return;
    }

    struct SavedTransform {
        MQuaternion rotation;
        MPoint translation;
        double scale[3];
    };
    std::vector<SavedTransform> records(raw.size());
    const MQuaternion localTurn = turnUnderTheRig(motion);
    timeAgainstFloor(
        state,
        [&] {
            for (size_t i = 0; i < raw.size(); ++i) {
                RawTransform& t = raw[i];
                SavedTransform& record = records[i];
                record.rotation = rotations[i] * kRigRotation;
                record.translation = MPoint(t.world.matrix[3][0], t.world.matrix[3][1], t.world.matrix[3][2]);
                for (int k = 0; k < 3; ++k) record.scale[k] = 1.0;
                moveAndTurn(t, rotations[i], localTurn, parentWorld);
            }
            benchmark::DoNotOptimize(records.data());
            benchmark::ClobberMemory();
            undoStore.requestSave();
        },
        motion);
    state.SetItemsProcessed(state.iterations() * kTransforms);
    undoStore.releaseAll();
    mel("select -cl; delete rig;");
}
BENCHMARK(BM_TransformsFirstReportOfGesture)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
