// The undo store at scale.
//  - A snapshot of 1,000,000 selected mesh vertices (a part selection, so each
//    point is kept with its index) in world space; floor: memcpy of the same
//    32 MB of points into newly allocated memory, as a snapshot must, timed in
//    the same run (target: x_floor at most 2).
//  - 10,000 gestures, each followed by a selection change made through the API
//    (not undoable), with an undo queue of length 50 and two undos and a redo
//    every 100 gestures: the counter
//    live_snapshots is what the store holds at the end (target: at most
//    2 x 50 + 4, whatever the number of gestures).
// Before timing, each checks that the work really happened.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MEventMessage.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>

#include "core/Init.h"
#include "core/Messages.h"
#include "mel/Command.h"
#include "mel/Exec.h"
#include "plugin/PluginState.h"
#include "plugins/Plugin.h"
#include "plugins/PluginCommand.h"
#include "undo/SelectionTracking.h"
#include "undo/UndoQueue.h"
#include "undo/UndoStore.h"
#include "undo/dravelinUndoImpCmd.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kVertices = 1000000;

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "undo_bench: %s\n", what);
    std::exit(1);
}

void run(const std::string& mel)
{
    dvhost::messages::Capture quiet;
    require(dvhost::mel::execute(mel, {}).ok, mel.c_str());
}

// The undo command and the selection callback, installed as the plug-in installs them.
void installUndo()
{
    static dvhost::Plugin plugin;
    plugin.name = "undoBench";
    dvhost::mel::CommandTable::instance().add(
        dvhost::plugins::pluginCommandRow(plugin, "dv_CreateUndoEntry", dravelinUndoImpCmd::creator, std::nullopt));
    MEventMessage::addEventCallback("SelectionChanged", selectionChangedCallback);
}

void BM_SnapshotMillionVertices(benchmark::State& state)
{
    // Turned and moved, so world positions are not the stored ones.
    run("polyPlane -sx 999 -sy 999 -n bigMesh; xform -t 1 2 3 -ro 10 20 30 bigMesh;"
        "select -r bigMesh.vtx[0:999999];");
    std::vector<MPoint> source(kVertices, MPoint(1, 2, 3));

    undoStore.requestSave();
    require(undoStore.saveSelectionState(), "no snapshot was taken");
    const UndoRecord& record = undoStore.current()->m_records.at(0);
    // vtx[0:999999] is one run of indices.
    require(record.m_pComponentPoints && record.m_pComponentPoints->positions.length() == kVertices &&
                record.m_pComponentPoints->indexRuns.size() == 1 && record.m_pComponentPoints->indexRuns[0].first == 0 &&
                record.m_pComponentPoints->indexRuns[0].count == static_cast<int>(kVertices),
            "the snapshot does not hold every selected vertex with its index");
    // A vertex's world position is its object position through the mesh's world matrix.
    MSelectionList named;
    named.add("bigMeshShape");
    MDagPath mesh;
    named.getDagPath(0, mesh);
    MPoint object;
    constexpr int kProbe = 654321;
    MFnMesh(mesh).getPoint(kProbe, object, MSpace::kObject);
    require(record.m_pComponentPoints->positions[kProbe].isEquivalent(object * mesh.inclusiveMatrix(), 1e-9),
            "a vertex is not kept with its world position");

    double saveSeconds = 0.0;
    double floorSeconds = 0.0;
    for (auto _ : state) {
        undoStore.requestSave();
        const auto start = Clock::now();
        undoStore.saveSelectionState();
        const auto saved = Clock::now();
        state.PauseTiming();
        const auto floorStart = Clock::now();
        // A snapshot's least work: new memory for the points, and the points copied in.
        std::unique_ptr<std::byte[]> copy(new std::byte[kVertices * sizeof(MPoint)]);
        std::memcpy(copy.get(), source.data(), kVertices * sizeof(MPoint));
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
        floorSeconds += std::chrono::duration<double>(Clock::now() - floorStart).count();
        copy.reset();
        saveSeconds += std::chrono::duration<double>(saved - start).count();
        // Each snapshot is timed on its own, not the release of the one before.
        undoStore.releaseAll();
        state.ResumeTiming();
    }
    state.counters["x_floor"] = floorSeconds > 0 ? saveSeconds / floorSeconds : 0.0;
    state.counters["floor_ms"] = 1e3 * floorSeconds / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kVertices * sizeof(MPoint)));
    undoStore.releaseAll();
    run("select -cl; delete bigMesh; flushUndo;");
}
BENCHMARK(BM_SnapshotMillionVertices)->Unit(benchmark::kMillisecond);

void BM_LiveSnapshotsAfterGestures(benchmark::State& state)
{
    constexpr int kGestures = 10000;
    constexpr int kQueueLength = 50;
    run("createNode transform -n a; createNode transform -n b; undoInfo -length " + std::to_string(kQueueLength) +
        "; select -r a; flushUndo;");
    size_t live = 0;
    for (auto _ : state) {
        for (int g = 0; g < kGestures; ++g) {
            const std::string entry = "dv_CreateUndoEntry " + std::to_string(pluginState.undoEntryCount) + "\n";
            MGlobal::executeCommand(MString(entry.c_str()), false, true);
            ++pluginState.undoEntryCount;
            undoStore.saveSelectionState();
            // Through the API, so the change is no queue entry of its own: each entry
            // then has two snapshots, the most the store keeps per entry.
            MGlobal::selectByName(g % 2 ? "a" : "b", MGlobal::kReplaceList);
            if (g % 100 == 99) run("undo; undo; redo;");
        }
        live = undoStore.liveSnapshots();
    }
    require(dvhost::undo::UndoQueue::instance().size() == static_cast<size_t>(kQueueLength),
            "the undo queue does not hold its length of entries");
    require(live > 0, "no snapshot is kept");
    state.counters["live_snapshots"] = static_cast<double>(live);
    state.counters["limit"] = 2.0 * kQueueLength + 4;
    run("flushUndo;");
}
BENCHMARK(BM_LiveSnapshotsAfterGestures)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    dvhost::initialize();
    installUndo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
