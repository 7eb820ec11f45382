// Whether an operation costs more per object as the scene grows: each runs at
// 1,000, 10,000 and 100,000 objects and reports its cost per object
// (`per_object`, seconds), so growth shows within one run as a rising figure.
// The creation run also reports the memory a transform holds (`bytes_per_node`,
// heap in use). Each checks, before timing, that the operation did its work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include "core/Idle.h"
#include "core/Messages.h"
#include "mel/Exec.h"
#include "scene/files/SceneFile.h"
#include "scene/Scene.h"

namespace {

using dvhost::scene::Scene;

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "scene_scaling_bench: %s\n", what);
    std::exit(1);
}

void mel(const std::string& text)
{
    dvhost::messages::Capture quiet;
    require(dvhost::mel::execute(text).ok, text.c_str());
}

// The heap in use: what a node holds, whether or not the pages came from memory
// a previous scene freed (the resident size would not grow then).
long heapBytes() { return static_cast<long>(mallinfo2().uordblks); }

size_t transformsInScene() { return Scene::instance().nodesOfType("transform").size(); }

// A new scene holding `count` transforms (unnamed: each name is found by the host).
void fill(int64_t count)
{
    mel("file -f -new");
    Scene& scene = Scene::instance();
    for (int64_t i = 0; i < count; ++i) scene.createNode("transform");
}

void selectAll()
{
    MSelectionList all;
    for (const auto& node : Scene::instance().nodes())
        if (node->isDag() && node->type().name() == "transform" && !node->isDefault()) all.add(node->object());
    MGlobal::setActiveSelectionList(all);
}

// Selects the first `count` transforms made after the default cameras.
void selectFirst(int64_t count)
{
    MSelectionList some;
    for (const auto& node : Scene::instance().nodes()) {
        if (static_cast<int64_t>(some.length()) == count) break;
        if (node->type().name() == "transform" && !node->isDefault()) some.add(node->object());
    }
    require(static_cast<int64_t>(some.length()) == count, "the scene holds too few transforms");
    MGlobal::setActiveSelectionList(some);
}

// The active selection as a caller reads it and lets it go. Copies share the
// items until one is edited, so a copy held on to would make the next edit of
// the selection copy it once, a cost the edit itself does not have.
MSelectionList activeNow()
{
    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    return list;
}

void perObject(benchmark::State& state, int64_t objects)
{
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(objects) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Times `make` (one transform a call, in a new scene) `count` times and reports the
// heap each transform holds (`bytes_per_node`); `made` checks the work was done.
template <class Make, class Check>
void makeTransforms(benchmark::State& state, Make make, Check made)
{
    const int64_t count = state.range(0);
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mel("file -f -new");
        const long before = heapBytes();
        state.ResumeTiming();
        for (int64_t i = 0; i < count; ++i) make(Scene::instance());
        state.PauseTiming();
        bytes = static_cast<double>(heapBytes() - before) / static_cast<double>(count);
        require(made(count), "not every transform was made");
        state.ResumeTiming();
    }
    perObject(state, count);
    state.counters["bytes_per_node"] = bytes;
}

void BM_CreateUnnamedTransforms(benchmark::State& state)
{
    const size_t defaults = (mel("file -f -new"), transformsInScene());
    makeTransforms(
        state, [](Scene& scene) { scene.createNode("transform"); },
        [&](int64_t count) { return transformsInScene() == defaults + static_cast<size_t>(count); });
}

// A transform once moved and its matrix read, as one an artist touched.
void BM_MovedTransformBytes(benchmark::State& state)
{
    double moved = 0;
    makeTransforms(
        state,
        [&](Scene& scene) {
            MFnDependencyNode fn(scene.createNode("transform")->object());
            fn.findPlug("translateX").setValue(1.5);
            MObject matrix;
            fn.findPlug("matrix").getValue(matrix);
            moved += MFnMatrixData(matrix).matrix()[3][0];
        },
        [&](int64_t count) {
            const bool all = moved == 1.5 * static_cast<double>(count);
            moved = 0;
            return all;
        });
}

// Adds one more object to a selection of `count`.
void BM_AddOneToSelection(benchmark::State& state)
{
    const int64_t count = state.range(0);
    fill(count + 1);
    MSelectionList list;
    for (const auto& node : Scene::instance().nodes())
        if (node->type().name() == "transform" && !node->isDefault()) list.add(node->object());
    MSelectionList last;
    MObject extra;
    list.getDependNode(list.length() - 1, extra);
    list.remove(list.length() - 1);
    last.add(extra);
    MGlobal::setActiveSelectionList(list);
    list.clear();
    for (auto _ : state) {
        MGlobal::setActiveSelectionList(last, MGlobal::kAddToList);
        state.PauseTiming();
        require(activeNow().length() == static_cast<unsigned>(count + 1), "the object was not added");
        // Taken out again from the end (in place): replacing the whole list each
        // time would also rebuild its index, which the next addition then grows.
        MGlobal::setActiveSelectionList(last, MGlobal::kRemoveFromList);
        state.ResumeTiming();
    }
    perObject(state, 1);
    state.counters["selection"] = static_cast<double>(count);
}

// Takes the first selected object out of a selection of `count` through the API,
// the far end from where the list grows.
void BM_TakeOutFirstOfSelection(benchmark::State& state)
{
    const int64_t count = state.range(0);
    fill(count);
    selectFirst(count);
    MSelectionList first;
    MObject node;
    activeNow().getDependNode(0, node);
    first.add(node);
    for (auto _ : state) {
        MGlobal::setActiveSelectionList(first, MGlobal::kRemoveFromList);
        state.PauseTiming();
        require(activeNow().length() == static_cast<unsigned>(count - 1) && !activeNow().hasItem(node),
                "the object was not taken out");
        MGlobal::setActiveSelectionList(first, MGlobal::kAddToHeadOfList);
        state.ResumeTiming();
    }
    perObject(state, 1);
    state.counters["selection"] = static_cast<double>(count);
}

// One whole object added to (`-add`), taken out of (`-d`) or toggled in
// (`-tgl`) a selection of `count` by MEL, and undone; `timed` says which of the
// two is timed. The one taken out is the first selected, the far end from where
// the list grows; the undo puts it back first. EditWithCopyHeld times the edit
// while a copy of the selection taken just before is held (as the plug-in's undo
// store holds one after each save).
enum class Timed { Edit, Undo, EditWithCopyHeld };

void BM_SelectEditOne(benchmark::State& state, const char* flag, Timed timed)
{
    const int64_t count = state.range(0);
    fill(count + 1);
    selectFirst(count);
    const bool adds = std::string(flag) == "-add";
    const std::string name = adds ? "transform" + std::to_string(count + 1) : "transform1";
    MObject first;
    activeNow().getDependNode(0, first);
    const auto run = [&](const std::string& command, bool timedHere) {
        if (!timedHere) state.PauseTiming();
        mel(command);
        if (!timedHere) state.ResumeTiming();
    };
    for (auto _ : state) {
        state.PauseTiming();
        MSelectionList held;
        if (timed == Timed::EditWithCopyHeld) MGlobal::getActiveSelectionList(held);
        state.ResumeTiming();
        run(std::string("select ") + flag + " " + name, timed != Timed::Undo);
        state.PauseTiming();
        require(held.length() == (timed == Timed::EditWithCopyHeld ? static_cast<unsigned>(count) : 0u),
                "the copy changed with the selection");
        held.clear();
        require(activeNow().length() == static_cast<unsigned>(adds ? count + 1 : count - 1), "the selection did not change");
        state.ResumeTiming();
        run("undo", timed == Timed::Undo);
        state.PauseTiming();
        MObject now;
        require(activeNow().length() == static_cast<unsigned>(count) && activeNow().getDependNode(0, now) && now == first,
                "the undo did not give the selection back");
        state.ResumeTiming();
    }
    perObject(state, 1);
}

// One vertex added (`-add`, at the end; `-af`, first) to a selection of `count`
// whole objects by MEL, then (untimed) undone.
void BM_SelectOneVertex(benchmark::State& state, const char* flag)
{
    const int64_t count = state.range(0);
    fill(count);
    mel("polyCube -n cube");
    selectFirst(count);
    const std::string command = std::string("select ") + flag + " cube.vtx[3]";
    const unsigned where = std::string(flag) == "-af" ? 0 : static_cast<unsigned>(count);
    for (auto _ : state) {
        mel(command);
        state.PauseTiming();
        MDagPath shape;
        MObject vertex;
        require(activeNow().length() == static_cast<unsigned>(count + 1) && activeNow().getDagPath(where, shape, vertex) &&
                    !vertex.isNull(),
                "the vertex was not selected where it goes");
        mel("undo");
        state.ResumeTiming();
    }
    perObject(state, 1);
}

// One object and one vertex added together (one list holding both kinds) to a
// selection of `count` whole objects by MEL, then (untimed) undone.
void BM_SelectObjectAndVertex(benchmark::State& state)
{
    const int64_t count = state.range(0);
    fill(count + 1);
    mel("polyCube -n cube");
    selectFirst(count);
    const std::string command = "select -add transform" + std::to_string(count + 1) + " cube.vtx[3]";
    for (auto _ : state) {
        mel(command);
        state.PauseTiming();
        require(activeNow().length() == static_cast<unsigned>(count + 2), "the object and the vertex were not selected");
        mel("undo");
        require(activeNow().length() == static_cast<unsigned>(count), "the undo did not give the selection back");
        state.ResumeTiming();
    }
    perObject(state, 1);
}

// `select -r` of one object in place of a selection of `count`, then (untimed)
// undone: what leaves is the whole selection, so `per_object` is per object
// leaving it.
void BM_ReplaceSelectionWithOne(benchmark::State& state)
{
    const int64_t count = state.range(0);
    fill(count + 1);
    selectFirst(count);
    const std::string other = "transform" + std::to_string(count + 1);
    for (auto _ : state) {
        mel("select -r " + other);
        state.PauseTiming();
        require(activeNow().length() == 1, "the selection was not replaced");
        mel("undo");
        require(activeNow().length() == static_cast<unsigned>(count), "the undo did not give the selection back");
        state.ResumeTiming();
    }
    perObject(state, count);
}

// A selection of `count` replaced (API, kReplaceList) by one as long that
// differs only in its last object, the most a comparison of the two can cost;
// `per_object` is per object of the list.
void BM_ReplaceSelectionWithSameLength(benchmark::State& state)
{
    const int64_t count = state.range(0);
    fill(count + 1);
    selectFirst(count);
    const MSelectionList original = activeNow();
    MSelectionList swapped = original;
    swapped.remove(swapped.length() - 1);
    MObject other = Scene::instance().find("transform" + std::to_string(count + 1))->object();
    swapped.add(other);
    for (auto _ : state) {
        MGlobal::setActiveSelectionList(swapped, MGlobal::kReplaceList);
        state.PauseTiming();
        require(activeNow().length() == static_cast<unsigned>(count) && activeNow().hasItem(other),
                "the selection was not replaced");
        MGlobal::setActiveSelectionList(original, MGlobal::kReplaceList);
        state.ResumeTiming();
    }
    perObject(state, count);
}

// `select -af` of the last of `count` selected objects: it moves first, the
// rest one further on. The selection is made afresh (untimed, its own copy)
// before each, so that each starts from the list as a selection of that many
// is made, not as the undo before left it.
void BM_AddFirstTheLastSelected(benchmark::State& state)
{
    const int64_t count = state.range(0);
    fill(count);
    selectFirst(count);
    const MSelectionList original = activeNow();
    MObject last;
    original.getDependNode(static_cast<unsigned>(count - 1), last);
    const std::string name = MFnDependencyNode(last).name().str();
    for (auto _ : state) {
        state.PauseTiming();
        MSelectionList fresh;
        fresh.merge(original);
        MGlobal::setActiveSelectionList(fresh, MGlobal::kReplaceList);
        fresh.clear();
        state.ResumeTiming();
        mel("select -af " + name);
        state.PauseTiming();
        MObject first;
        require(activeNow().length() == static_cast<unsigned>(count) && activeNow().getDependNode(0, first) && first == last,
                "the object did not move first");
        mel("undo");
        require(activeNow().getDependNode(static_cast<unsigned>(count - 1), first) && first == last,
                "the undo did not put it back last");
        state.ResumeTiming();
    }
    perObject(state, 1);
}

// The undo of `select -d` of the middle one of `count` selected objects after
// more than half of the list was taken out since, through the API (the items
// after it): it goes back at its index, the items after it one further on. Set
// up afresh (untimed) for each.
void BM_UndoDeselectAfterClose(benchmark::State& state)
{
    const int64_t count = state.range(0);
    fill(2 * count + 2);
    selectAll();
    const MSelectionList everything = activeNow();
    MObject middle;
    everything.getDependNode(static_cast<unsigned>(count / 2), middle);
    const std::string name = MFnDependencyNode(middle).name().str();
    MSelectionList after; // the count + 1 right after it: with its own, the holes pass half
    for (int64_t i = count / 2 + 1; i < count / 2 + 2 + count; ++i) {
        MObject node;
        everything.getDependNode(static_cast<unsigned>(i), node);
        after.add(node);
    }
    for (auto _ : state) {
        state.PauseTiming();
        MGlobal::setActiveSelectionList(everything, MGlobal::kReplaceList);
        mel("select -d " + name);
        MGlobal::setActiveSelectionList(after, MGlobal::kRemoveFromList);
        require(activeNow().length() == static_cast<unsigned>(count) && !activeNow().hasItem(middle), "the list was not taken out");
        state.ResumeTiming();
        mel("undo");
        state.PauseTiming();
        MObject now;
        require(activeNow().length() == static_cast<unsigned>(count + 1) && activeNow().getDependNode(static_cast<unsigned>(count / 2), now) &&
                    now == middle,
                "the undo did not put it back at its index");
        state.ResumeTiming();
    }
    perObject(state, 1);
}

// What a motion report's walk starts with: a copy of the active selection of
// `count` objects and an iterator over it, not the walk itself. Copies share the
// selection's items, so this costs the same at any size.
void BM_ReadActiveSelection(benchmark::State& state)
{
    const int64_t count = state.range(0);
    fill(count);
    selectFirst(count);
    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    MObject first;
    require(list.length() == static_cast<unsigned>(count) && list.getDependNode(0, first), "nothing is selected");
    for (auto _ : state) {
        MGlobal::getActiveSelectionList(list);
        MItSelectionList it(list);
        MObject node;
        it.getDependNode(node);
        benchmark::DoNotOptimize(node);
        if (node != first) state.SkipWithError("the walk does not start at the first selected");
    }
    perObject(state, count);
}

// Opens a saved scene of `count` transforms, all selected or none (the file's
// last line selects them).
void BM_OpenFile(benchmark::State& state, bool selected)
{
    const int64_t count = state.range(0);
    fill(count);
    if (selected) selectAll();
    const std::string path = "/tmp/scene_scaling_bench_" + std::to_string(count) + (selected ? "_selected" : "") + ".ma";
    dvhost::scene::files::saveScene(path);
    for (auto _ : state) {
        mel("file -f -o \"" + path + "\"");
        state.PauseTiming();
        require(transformsInScene() == 4 + static_cast<size_t>(count), "the scene did not open");
        require(activeNow().length() == (selected ? static_cast<unsigned>(count) : 0u), "the selection was not read");
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    perObject(state, count);
}

// A new scene holding a chain of `count` transforms, each the parent of the next.
void fillChain(int64_t count)
{
    mel("file -f -new");
    Scene& scene = Scene::instance();
    dvhost::scene::Node* parent = nullptr;
    for (int64_t i = 0; i < count; ++i) parent = scene.createNode("transform", "", parent).get();
}

// Times one MEL command on a scene of `count` transforms (side by side, or
// `chained` one below the other), every one selected, made again (untimed)
// before each run; the command must leave only the default cameras' transforms.
void timeOnAllSelected(benchmark::State& state, const std::string& command, const char* whatFailed, bool chained = false)
{
    const int64_t count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        if (chained) fillChain(count);
        else fill(count);
        selectAll();
        state.ResumeTiming();
        mel(command);
    }
    require(transformsInScene() == 4, whatFailed);
    perObject(state, count);
}

void BM_NewSceneWithAllSelected(benchmark::State& state)
{
    timeOnAllSelected(state, "file -f -new", "the new scene kept nodes");
}

void BM_DeleteSelected(benchmark::State& state)
{
    timeOnAllSelected(state, "delete", "not every selected node was deleted");
}

// Every node of a chain `count` deep selected and deleted: each is below the
// first, so one root goes, with everything under it.
void BM_DeleteSelectedChain(benchmark::State& state)
{
    timeOnAllSelected(state, "delete", "not every node of the chain was deleted", true);
}

// `count` transforms side by side at the bottom of a chain `count` deep, all of
// them selected and deleted: whether each is under another deleted node is
// found without walking the whole chain above each one.
void BM_DeleteDeepSiblings(benchmark::State& state)
{
    const int64_t count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        fillChain(count);
        dvhost::scene::Node* bottom = Scene::instance().find("transform" + std::to_string(count));
        require(bottom != nullptr, "the chain has no bottom");
        MSelectionList siblings;
        for (int64_t i = 0; i < count; ++i) siblings.add(Scene::instance().createNode("transform", "", bottom)->object());
        MGlobal::setActiveSelectionList(siblings);
        siblings.clear();
        state.ResumeTiming();
        mel("delete");
        state.PauseTiming();
        require(transformsInScene() == 4 + static_cast<size_t>(count) && bottom->children().empty(),
                "not every sibling was deleted");
        state.ResumeTiming();
    }
    perObject(state, count);
}

// Deletes 1,000 of `count` transforms, the oldest (the far end of the scene's
// list and the world's children), or (`undone`) times the undo of that, which puts
// them back first among the world's children.
void BM_DeleteThousandOf(benchmark::State& state, bool undone)
{
    const int64_t count = state.range(0);
    constexpr int64_t kDeleted = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        fill(count);
        selectFirst(kDeleted);
        const dvhost::scene::Node* first = Scene::instance().find("transform1");
        const size_t place = first->childIndex();
        if (!undone) state.ResumeTiming();
        mel("delete");
        if (undone) {
            require(transformsInScene() == 4 + static_cast<size_t>(count - kDeleted), "not every selected node was deleted");
            state.ResumeTiming();
            mel("undo");
        }
        state.PauseTiming();
        const size_t left = undone ? static_cast<size_t>(count) : static_cast<size_t>(count - kDeleted);
        require(transformsInScene() == 4 + left, undone ? "the undo did not bring every node back" : "not every selected node was deleted");
        require(!undone || (first->alive() && first->childIndex() == place), "the first node did not come back to its place");
        state.ResumeTiming();
    }
    perObject(state, kDeleted);
}

// Deletes one of `count` transforms under the world, the oldest (the far end of
// the world's children), by MEL, and undoes it; `timed` says which of the two is
// timed. The undo puts it back at its place.
void BM_DeleteOneOf(benchmark::State& state, Timed timed)
{
    const int64_t count = state.range(0);
    fill(count);
    mel("select -cl");
    const dvhost::scene::Node* first = Scene::instance().find("transform1");
    require(first != nullptr, "the scene has no transform1");
    const size_t place = first->childIndex();
    const auto run = [&](const std::string& command, bool timedHere) {
        if (!timedHere) state.PauseTiming();
        mel(command);
        if (!timedHere) state.ResumeTiming();
    };
    for (auto _ : state) {
        run("delete transform1", timed == Timed::Edit);
        state.PauseTiming();
        require(!first->alive() && transformsInScene() == 3 + static_cast<size_t>(count), "the node was not deleted");
        state.ResumeTiming();
        run("undo", timed == Timed::Undo);
        state.PauseTiming();
        require(first->alive() && first->childIndex() == place, "the undo did not put the node back at its place");
        state.ResumeTiming();
    }
    perObject(state, 1);
}

// The oldest of `count` children of a group parented to the world by MEL, then
// (untimed) undone, which puts it back at its place.
void BM_ParentToWorldOneOf(benchmark::State& state)
{
    const int64_t count = state.range(0);
    mel("file -f -new");
    Scene& scene = Scene::instance();
    dvhost::scene::Node* group = scene.createNode("transform", "group").get();
    for (int64_t i = 0; i < count; ++i) scene.createNode("transform", "", group);
    const dvhost::scene::Node* first = group->children().front();
    const std::string name = first->name();
    for (auto _ : state) {
        mel("parent -w " + name);
        state.PauseTiming();
        require(first->parent() == &scene.world(), "the child was not parented to the world");
        mel("undo");
        require(first->parent() == group && first->childIndex() == 0, "the undo did not put the child back at its place");
        state.ResumeTiming();
    }
    perObject(state, 1);
}

// A new scene holding a group with `count` transform children.
dvhost::scene::Node* fillGroup(int64_t count)
{
    mel("file -f -new");
    Scene& scene = Scene::instance();
    dvhost::scene::Node* group = scene.createNode("transform", "group").get();
    for (int64_t i = 0; i < count; ++i) scene.createNode("transform", "", group);
    return group;
}

// A tenth of `count` children of a group deleted one MEL `delete` each, spread
// over the list and in a scrambled order; each leaves a hole among the siblings
// that stay (the list closes up only past half).
void BM_DeleteSpreadChildren(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const size_t deleted = static_cast<size_t>(count / 10);
    for (auto _ : state) {
        state.PauseTiming();
        const dvhost::scene::Node* group = fillGroup(count);
        std::vector<std::string> names;
        // 7919 is prime and divides none of the counts deleted here, so k * 7919
        // runs over every place once (the size check after the deletes says so).
        for (size_t k = 0; k < deleted; ++k) names.push_back(group->children()[(k * 7919 % deleted) * 10 + 5]->name());
        state.ResumeTiming();
        for (const std::string& name : names) mel("delete " + name);
        state.PauseTiming();
        require(group->children().size() == static_cast<size_t>(count) - deleted, "not every named child was deleted");
        state.ResumeTiming();
    }
    perObject(state, static_cast<int64_t>(deleted));
}

// Every child of a group of `count` read by index (MFnDagNode::child), with or
// without every third child deleted before (holes left among the rest).
void BM_ReadChildrenByIndex(benchmark::State& state, bool holes)
{
    const int64_t count = state.range(0);
    dvhost::scene::Node* group = fillGroup(count);
    std::vector<dvhost::scene::Node*> gone, kept;
    for (dvhost::scene::Node* child : group->children()) (holes && gone.size() * 3 < kept.size() + gone.size() ? gone : kept).push_back(child);
    Scene::instance().deleteNodes(gone);
    const MFnDagNode fn(group->object());
    const unsigned children = fn.childCount();
    require(children == kept.size(), "the group does not have the children kept");
    for (unsigned i = 0; i < children; ++i)
        require(fn.child(i) == kept[i]->object(), "a child read by index is not the one kept at that place");
    for (auto _ : state)
        for (unsigned i = 0; i < children; ++i) benchmark::DoNotOptimize(fn.child(i));
    perObject(state, children);
}

// An idle pass in a scene of `count` transforms where nothing changed.
void BM_IdlePassUnchanged(benchmark::State& state)
{
    const int64_t count = state.range(0);
    fill(count);
    dvhost::idle::runPass();
    for (auto _ : state) dvhost::idle::runPass();
    require(transformsInScene() == 4 + static_cast<size_t>(count), "the scene lost nodes");
    perObject(state, count);
}

constexpr int64_t kSizes[] = {1000, 10000, 100000};

void sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : kSizes) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CreateUnnamedTransforms)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_MovedTransformBytes)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_AddOneToSelection)->Apply(sizes)->Iterations(200);
BENCHMARK(BM_TakeOutFirstOfSelection)->Apply(sizes)->Iterations(200);
BENCHMARK_CAPTURE(BM_SelectEditOne, add, "-add", Timed::Edit)->Apply(sizes)->Iterations(200);
BENCHMARK_CAPTURE(BM_SelectEditOne, deselect, "-d", Timed::Edit)->Apply(sizes)->Iterations(200);
BENCHMARK_CAPTURE(BM_SelectEditOne, toggle, "-tgl", Timed::Edit)->Apply(sizes)->Iterations(200);
BENCHMARK_CAPTURE(BM_SelectEditOne, undo_deselect, "-d", Timed::Undo)->Apply(sizes)->Iterations(200);
BENCHMARK_CAPTURE(BM_SelectEditOne, undo_toggle, "-tgl", Timed::Undo)->Apply(sizes)->Iterations(200);
BENCHMARK_CAPTURE(BM_SelectEditOne, toggle_copy_held, "-tgl", Timed::EditWithCopyHeld)->Apply(sizes)->Iterations(200);
BENCHMARK_CAPTURE(BM_SelectOneVertex, add, "-add")->Apply(sizes)->Iterations(200);
BENCHMARK_CAPTURE(BM_SelectOneVertex, add_first, "-af")->Apply(sizes)->Iterations(200);
BENCHMARK(BM_SelectObjectAndVertex)->Apply(sizes)->Iterations(200);
BENCHMARK(BM_AddFirstTheLastSelected)->Apply(sizes)->Iterations(200);
BENCHMARK(BM_UndoDeselectAfterClose)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_ReplaceSelectionWithOne)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_ReplaceSelectionWithSameLength)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_ReadActiveSelection)->Apply(sizes);
BENCHMARK_CAPTURE(BM_OpenFile, none_selected, false)->Apply(sizes)->Iterations(2);
BENCHMARK_CAPTURE(BM_OpenFile, all_selected, true)->Apply(sizes)->Iterations(2);
BENCHMARK(BM_NewSceneWithAllSelected)->Apply(sizes)->Iterations(2);
BENCHMARK(BM_DeleteSelected)->Apply(sizes)->Iterations(2);
BENCHMARK(BM_DeleteSelectedChain)->Apply(sizes)->Iterations(2);
BENCHMARK(BM_DeleteDeepSiblings)->Apply(sizes)->Iterations(2);
BENCHMARK_CAPTURE(BM_DeleteThousandOf, delete, false)->Apply(sizes)->Iterations(3);
BENCHMARK_CAPTURE(BM_DeleteThousandOf, undo, true)->Apply(sizes)->Iterations(3);
BENCHMARK_CAPTURE(BM_DeleteOneOf, delete, Timed::Edit)->Apply(sizes)->Iterations(200);
BENCHMARK_CAPTURE(BM_DeleteOneOf, undo, Timed::Undo)->Apply(sizes)->Iterations(200);
BENCHMARK(BM_ParentToWorldOneOf)->Apply(sizes)->Iterations(200);
BENCHMARK(BM_DeleteSpreadChildren)->Apply(sizes)->Iterations(2);
BENCHMARK_CAPTURE(BM_ReadChildrenByIndex, no_holes, false)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ReadChildrenByIndex, a_third_holes, true)->Apply(sizes);
BENCHMARK(BM_IdlePassUnchanged)->Apply(sizes);

} // namespace
