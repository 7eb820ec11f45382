#pragma once
// Fixtures of the DAG, selection and iterator tests: a fresh scene for every
// test (the default cameras only, nothing selected, an empty undo queue), MEL
// with its output captured, and a counter of "SelectionChanged" events.

#include <gtest/gtest.h>

#include <string>

#include <maya/MDagPath.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include "core/Idle.h"
#include "core/Messages.h"
#include "mel/Exec.h"
#include "scene/events/Events.h"
#include "scene/Scene.h"
#include "scene/selection/ActiveSelection.h"
#include "undo/UndoQueue.h"

namespace dagtest {

struct MelRun {
    bool ok;
    dvhost::mel::Value result;
    std::string out;
    std::string err;
};

inline MelRun mel(const std::string& text)
{
    dvhost::messages::Capture capture;
    dvhost::mel::ExecResult r = dvhost::mel::execute(text);
    return {r.ok, r.result, capture.out(), capture.err()};
}

// Runs MEL that must succeed; its result.
inline dvhost::mel::Value melOk(const std::string& text)
{
    MelRun r = mel(text);
    EXPECT_TRUE(r.ok) << text << "\n" << r.err;
    return r.result;
}

inline MDagPath pathOf(const std::string& name)
{
    MDagPath path;
    dvhost::scene::Node* node = dvhost::scene::Scene::instance().find(name);
    EXPECT_NE(node, nullptr) << name;
    if (node) MDagPath::getAPathTo(node->object(), path);
    return path;
}

inline void expectNear(const MVector& actual, const MVector& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const MPoint& actual, const MPoint& expected, double tolerance = 1e-9)
{
    expectNear(MVector(actual), MVector(expected), tolerance);
}

class DagTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dvhost::messages::Capture quiet;
        dvhost::scene::Scene::instance().newScene();
        dvhost::scene::setActiveSelection(MSelectionList());
        dvhost::idle::runPass(); // events owed by the previous test's scene are spent here
        auto& queue = dvhost::undo::UndoQueue::instance();
        queue.flush();
        queue.setState(true);
        std::string error;
        m_callback = dvhost::events::add("SelectionChanged", &DagTest::count, this, &error);
        ASSERT_NE(m_callback, 0u) << error;
    }
    void TearDown() override { dvhost::events::remove(m_callback); }

    int selectionChanges() const { return m_changes; }
    void resetSelectionChanges() { m_changes = 0; }

private:
    static void count(void* self) { ++static_cast<DagTest*>(self)->m_changes; }
    MCallbackId m_callback = 0;
    int m_changes = 0;
};

} // namespace dagtest
