// The two ordinary histories of device edits, selection changes and the host's
// undo and redo, step by step: after every step the snapshots held (each by the
// translations it recorded and its selection-change flag), where the current
// position stands, and the scene, which shows which snapshot the step restored.
// Every value comes from the offsets of the gestures: A starts at the origin
// and B at (0, 0, 5); E1 moves by (1, 0, 0), E2 by (0, 2, 0).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UndoFixture.h"

namespace {

using undotest::translationOf;
using undotest::UndoTest;

struct SnapshotSeen {
    bool selectionChange;
    std::vector<MPoint> translations; // of its records, in order
};

struct Step {
    const char* action; // "E1", "E2", "undo", "redo" or MEL
    std::vector<SnapshotSeen> snapshots;
    int current; // index in the list
    bool undone; // the undone mark on the first snapshot
    MPoint a, b; // the scene after the step
    const char* selected;
};

struct History {
    const char* name;
    std::vector<Step> steps;
};

const MPoint kA0(0, 0, 0), kA1(1, 0, 0), kA2(1, 2, 0);
const MPoint kB0(0, 0, 5), kB2(0, 2, 5);
const MVector kE1(1, 0, 0), kE2(0, 2, 0);

std::vector<SnapshotSeen> seen()
{
    std::vector<SnapshotSeen> out;
    for (UndoSnapshot* s = undoStore.head(); s; s = s->m_pNext.get()) {
        SnapshotSeen one{s->m_bSelectionChange, {}};
        for (const UndoRecord& r : s->m_records) {
            EXPECT_EQ(r.m_nKind, UndoRecord::kTransform);
            if (r.m_pTranslation) one.translations.push_back(*r.m_pTranslation);
        }
        out.push_back(one);
    }
    return out;
}

int currentIndex()
{
    int index = 0;
    for (UndoSnapshot* s = undoStore.head(); s; s = s->m_pNext.get(), ++index)
        if (s == undoStore.current()) return index;
    return -1;
}

std::string selectedNames()
{
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    MStringArray names;
    active.getSelectionStrings(names);
    std::string out;
    for (unsigned int i = 0; i < names.length(); ++i) out += (i ? " " : "") + std::string(names[i].asChar());
    return out;
}

class HistoryTest : public UndoTest, public testing::WithParamInterface<History> {};

TEST_P(HistoryTest, SnapshotForSnapshotAndRestoreForRestore)
{
    undotest::mel("createNode transform -n A; createNode transform -n B; move -a 0 0 5 B; select -r A;");
    queue().flush(); // the scene's making is not part of the history
    for (const Step& step : GetParam().steps) {
        const std::string action = step.action;
        if (action == "E1") gesture(kE1);
        else if (action == "E2") gesture(kE2);
        else undotest::mel(action);
        SCOPED_TRACE(action);

        std::vector<SnapshotSeen> actual = seen();
        ASSERT_EQ(actual.size(), step.snapshots.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].selectionChange, step.snapshots[i].selectionChange) << "snapshot " << i;
            EXPECT_EQ(actual[i].translations, step.snapshots[i].translations) << "snapshot " << i;
        }
        EXPECT_EQ(currentIndex(), step.current);
        EXPECT_EQ(undoStore.head()->m_bUndone, step.undone);
        EXPECT_TRUE(translationOf("A").isEquivalent(step.a)) << translationOf("A");
        EXPECT_TRUE(translationOf("B").isEquivalent(step.b)) << translationOf("B");
        EXPECT_EQ(selectedNames(), step.selected);
        EXPECT_EQ(undoStore.saveRequests(), 0);
    }
}

const SnapshotSeen kS1A{false, {kA0}};

INSTANTIATE_TEST_SUITE_P(
    Histories, HistoryTest,
    testing::Values(
        History{"one_object_two_edits",
                {
                    {"E1", {kS1A}, 0, false, kA1, kB0, "A"},
                    {"E2", {kS1A, {false, {kA1}}}, 1, false, kA2, kB0, "A"},
                    {"undo", {kS1A, {false, {kA1}}, {false, {kA2}}}, 0, false, kA1, kB0, "A"},
                    {"undo", {kS1A, {false, {kA1}}, {false, {kA2}}}, 0, true, kA0, kB0, "A"},
                    {"redo", {kS1A, {false, {kA1}}, {false, {kA2}}}, 0, false, kA1, kB0, "A"},
                    {"redo", {kS1A, {false, {kA1}}, {false, {kA2}}}, 1, false, kA2, kB0, "A"},
                    {"undo", {kS1A, {false, {kA1}}, {false, {kA2}}}, 0, false, kA1, kB0, "A"},
                }},
        History{"edit_selection_change_edit",
                {
                    {"E1", {kS1A}, 0, false, kA1, kB0, "A"},
                    {"select -r B", {kS1A, {true, {kA1}}}, 1, false, kA1, kB0, "B"},
                    {"E2", {kS1A, {true, {kA1}}, {false, {kB0}}}, 2, false, kA1, kB2, "B"},
                    {"undo", {kS1A, {true, {kA1}}, {false, {kB0}}, {false, {kB2}}}, 1, false, kA1, kB0, "B"},
                    {"undo", {kS1A, {true, {kA1}}, {false, {kB0}}, {false, {kB2}}}, 1, false, kA1, kB0, "A"},
                    {"undo", {kS1A, {true, {kA1}}, {false, {kB0}}, {false, {kB2}}}, 0, true, kA0, kB0, "A"},
                    {"redo", {kS1A, {true, {kA1}}, {false, {kB0}}, {false, {kB2}}}, 1, false, kA1, kB0, "A"},
                    {"redo", {kS1A, {true, {kA1}}, {false, {kB0}}, {false, {kB2}}}, 1, false, kA1, kB0, "B"},
                    {"redo", {kS1A, {true, {kA1}}, {false, {kB0}}, {false, {kB2}}}, 2, false, kA1, kB2, "B"},
                }}),
    [](const testing::TestParamInfo<History>& param) { return param.param.name; });

} // namespace
