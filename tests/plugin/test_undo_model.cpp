// Random sessions against a model of what undo and redo must give. Gestures
// move random selections of transforms, curve CVs and mesh vertices; between
// them the selection changes, hand edits move transforms that are not
// selected, and undo and redo go back and forth. The model is the host's
// history as a list of scene states (every point's world position and the
// selection) with a position in it: an action drops the states after the
// position and adds one, undo and redo move the position, and no more than
// the queue's length of steps can be undone. After every step the scene must
// hold the state at the model's position, and the store no more snapshots
// than twice the queue's length and a few.
#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UndoFixture.h"

namespace {

using undotest::mel;
using undotest::pointsOf;
using undotest::translationOf;
using undotest::UndoTest;

constexpr int kQueueLength = 50;
constexpr int kSteps = 10000;

const std::array<const char*, 3> kTransforms{"t0", "t1", "t2"};
const std::array<const char*, 2> kCurves{"c0", "c1"};
const std::array<const char*, 2> kMeshes{"m0", "m1"};
// The shapes below them, named as the host names a shape after its transform.
const std::array<const char*, 2> kCurveShapes{"cShape0", "cShape1"};
const std::array<const char*, 2> kMeshShapes{"mShape0", "mShape1"};
constexpr int kCurveCVs = 5;
constexpr int kMeshVertices = 8;

// One selected item: a transform, or a range of one shape's points.
struct Item {
    std::string name;
    size_t first = 0, count = 0; // the points it moves, in Scene::points
};

// Where every point is: the transforms' translations, then each curve's CVs
// and each mesh's vertices, all in world space; and what is selected.
struct Scene {
    std::vector<MPoint> points;
    std::vector<std::string> selection; // as the host names it
    std::vector<Item> items;            // the same selection, as the model moves it
};

size_t curveStart(size_t curve) { return kTransforms.size() + curve * kCurveCVs; }
size_t meshStart(size_t mesh) { return kTransforms.size() + kCurves.size() * kCurveCVs + mesh * kMeshVertices; }

Scene readScene()
{
    Scene scene;
    for (const char* t : kTransforms) scene.points.push_back(translationOf(t));
    for (const char* c : kCurveShapes)
        for (const MPoint& p : pointsOf(c)) scene.points.push_back(p);
    for (const char* m : kMeshShapes)
        for (const MPoint& p : pointsOf(m)) scene.points.push_back(p);
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    MStringArray names;
    active.getSelectionStrings(names);
    for (unsigned int i = 0; i < names.length(); ++i) scene.selection.push_back(names[i].asChar());
    return scene;
}

bool sameScene(const Scene& actual, const Scene& expected)
{
    if (actual.selection != expected.selection || actual.points.size() != expected.points.size()) return false;
    for (size_t i = 0; i < actual.points.size(); ++i)
        if (!actual.points[i].isEquivalent(expected.points[i], 1e-9)) return false;
    return true;
}

class Session {
public:
    explicit Session(unsigned seed) : m_random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Up to three items of different objects, in random order.
    std::vector<Item> randomSelection()
    {
        std::vector<Item> all;
        for (size_t t = 0; t < kTransforms.size(); ++t) all.push_back({kTransforms[t], t, 1});
        for (size_t c = 0; c < kCurves.size(); ++c) all.push_back(range(kCurves[c], "cv", curveStart(c), kCurveCVs));
        for (size_t m = 0; m < kMeshes.size(); ++m) all.push_back(range(kMeshes[m], "vtx", meshStart(m), kMeshVertices));
        std::shuffle(all.begin(), all.end(), m_random);
        all.resize(static_cast<size_t>(below(4)));
        return all;
    }

    MVector randomOffset() { return MVector(below(7) - 3, below(7) - 3, below(7) - 3) * 0.25; }

private:
    Item range(const char* shape, const char* kind, size_t start, int points)
    {
        const int first = below(points);
        const int last = first + below(points - first);
        return {std::string(shape) + "." + kind + "[" + std::to_string(first) + ":" + std::to_string(last) + "]",
                start + static_cast<size_t>(first), static_cast<size_t>(last - first + 1)};
    }

    std::mt19937 m_random;
};

// The host's history of scene states.
class History {
public:
    explicit History(Scene start) { m_states.push_back(std::move(start)); }

    const Scene& now() const { return m_states[m_position]; }
    void act(Scene next)
    {
        m_states.resize(m_position + 1);
        m_states.push_back(std::move(next));
        ++m_position;
        if (m_states.size() > static_cast<size_t>(kQueueLength) + 1) {
            m_states.pop_front();
            --m_position;
        }
    }
    void undo()
    {
        if (m_position > 0) --m_position;
    }
    void redo()
    {
        if (m_position + 1 < m_states.size()) ++m_position;
    }

private:
    std::deque<Scene> m_states;
    size_t m_position = 0;
};

using ModelTest = UndoTest;

TEST_F(ModelTest, TenThousandRandomStepsMatchTheModel)
{
    std::string setup = "createNode transform -n t0; createNode transform -n t1; move -a 0 0 4 t1;"
                        "createNode transform -n t2; move -a 3 -1 2 t2;";
    setup += "curve -d 1 -p 0 0 0 -p 1 0 0 -p 2 1 0 -p 3 0 0 -p 4 2 0 -n c0;";
    setup += "curve -d 1 -p 0 0 1 -p 0 1 1 -p 0 2 2 -p 0 3 1 -p 0 4 1 -n c1; move -a 5 0 0 c1;";
    setup += "polyCube -n m0; move -a 0 6 0 m0; polyCube -w 2 -n m1; move -a -4 0 3 m1;";
    mel(setup + "select -cl; undoInfo -length " + std::to_string(kQueueLength) + ";");
    queue().flush();

    Session session(20261224);
    History history(readScene());
    std::vector<Item> selected;
    std::array<int, 5> done{};

    for (int step = 0; step < kSteps; ++step) {
        const int choice = session.below(10);
        std::string what;
        if (choice < 3) { // a gesture
            const MVector offset = session.randomOffset();
            Scene next = history.now();
            for (const Item& item : selected)
                for (size_t k = 0; k < item.count; ++k) next.points[item.first + k] += offset;
            gesture(offset);
            history.act(std::move(next));
            what = "gesture";
            ++done[0];
        } else if (choice < 5) { // a selection change
            selected = session.randomSelection();
            std::string text = selected.empty() ? "select -cl;" : "select -r";
            for (const Item& item : selected) text += " " + item.name;
            const Scene before = readScene();
            mel(text);
            Scene next = readScene();
            next.items = selected;
            if (next.selection != before.selection) history.act(std::move(next));
            what = text;
            ++done[1];
        } else if (choice < 6) { // a hand edit of a transform that is not selected
            std::vector<size_t> free;
            for (size_t t = 0; t < kTransforms.size(); ++t)
                if (std::none_of(selected.begin(), selected.end(), [&](const Item& i) { return i.name == kTransforms[t]; }))
                    free.push_back(t);
            if (free.empty()) continue;
            const size_t t = free[static_cast<size_t>(session.below(static_cast<int>(free.size())))];
            const MVector offset = session.randomOffset();
            Scene next = history.now();
            next.points[t] += offset;
            mel("move -r " + std::to_string(offset.x) + " " + std::to_string(offset.y) + " " + std::to_string(offset.z) +
                " " + kTransforms[t] + ";");
            history.act(std::move(next));
            what = "hand edit";
            ++done[2];
        } else if (choice < 8) {
            mel("undo;");
            history.undo();
            what = "undo";
            ++done[3];
        } else {
            mel("redo;");
            history.redo();
            what = "redo";
            ++done[4];
        }
        // The selection an undo or redo brings back decides what the next gesture moves.
        if (what == "undo" || what == "redo") selected = history.now().items;

        const Scene actual = readScene();
        ASSERT_TRUE(sameScene(actual, history.now())) << "step " << step << ": " << what;
        ASSERT_LE(undoStore.liveSnapshots(), static_cast<size_t>(2 * kQueueLength + 4)) << "step " << step;
    }
    // The session did meet every kind of step often.
    for (int count : done) EXPECT_GT(count, kSteps / 20);
}

} // namespace
