#pragma once
// The undo command and the selection callback installed in the host as a
// loaded plug-in installs them, on a fresh scene with an empty undo queue and
// a fresh undo store. `gesture` does what the motion driver does when a
// controller gesture begins (the undo entry with undo on, then the save) and
// then moves every selected object by a world offset through the API, which
// the host's undo does not record: only the store can take it back.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <maya/MDagPath.h>
#include <maya/MEventMessage.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MItSelectionList.h>
#include <maya/MMessage.h>
#include <maya/MSelectionList.h>

#include "core/Messages.h"
#include "mel/Command.h"
#include "mel/Exec.h"
#include "plugin/PluginState.h"
#include "plugins/Plugin.h"
#include "plugins/PluginCommand.h"
#include "scene/Scene.h"
#include "undo/SelectionTracking.h"
#include "undo/UndoQueue.h"
#include "undo/UndoStore.h"
#include "undo/dravelinUndoImpCmd.h"

// Readable failures: points print as (x, y, z).
inline std::ostream& operator<<(std::ostream& out, const MPoint& p)
{
    return out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

namespace undotest {

// Runs MEL as typed at the prompt (undo recorded); fails the test on an error.
inline void mel(const std::string& text)
{
    dvhost::messages::Capture capture;
    dvhost::mel::ExecOptions options;
    options.undo = true;
    dvhost::mel::ExecResult r = dvhost::mel::execute(text, options);
    ASSERT_TRUE(r.ok) << text << "\n" << capture.err();
}

// The number a MEL expression gives.
inline double melNumber(const std::string& text)
{
    dvhost::messages::Capture capture;
    dvhost::mel::ExecResult r = dvhost::mel::execute(text, {});
    EXPECT_TRUE(r.ok) << text << "\n" << capture.err();
    return r.result.asFloat();
}

inline MDagPath pathOf(const std::string& name)
{
    MSelectionList list;
    list.add(MString(name.c_str()));
    MDagPath path;
    list.getDagPath(0, path);
    return path;
}

inline MPoint translationOf(const std::string& transform)
{
    return MPoint(MFnTransform(pathOf(transform)).translation(MSpace::kWorld));
}

// World positions of every point of a shape, by index.
inline std::vector<MPoint> pointsOf(const std::string& shape)
{
    std::vector<MPoint> points;
    MItGeometry it(pathOf(shape));
    for (; !it.isDone(); it.next()) points.push_back(it.position(MSpace::kWorld));
    return points;
}

// Moves every item of the active selection by `offset` in world space: a
// transform as a whole, components (or a whole shape) point by point.
inline void moveSelection(const MVector& offset)
{
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    MDagPath path;
    MObject component;
    for (MItSelectionList items(active); !items.isDone(); items.next()) {
        items.getDagPath(path, component);
        MStatus status;
        MFnTransform transform(path, &status);
        if (status) {
            transform.translateBy(offset, MSpace::kWorld);
            continue;
        }
        MItGeometry points(path, component, &status);
        if (!status) continue;
        for (; !points.isDone(); points.next()) points.translateBy(offset, MSpace::kWorld);
    }
}

class UndoTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        auto& table = dvhost::mel::CommandTable::instance();
        ASSERT_TRUE(table.add(dvhost::plugins::pluginCommandRow(plugin(), "dv_CreateUndoEntry",
                                                                dravelinUndoImpCmd::creator, std::nullopt)));
        m_callback = MEventMessage::addEventCallback("SelectionChanged", selectionChangedCallback);
        ASSERT_NE(m_callback, 0u);
    }

    void TearDown() override
    {
        MMessage::removeCallback(m_callback);
        dvhost::mel::CommandTable::instance().remove("dv_CreateUndoEntry");
        resetAll();
    }

    // One controller gesture: the undo entry and the save of the motion
    // driver's first pass, then the move itself.
    static void gesture(const MVector& offset)
    {
        const std::string text = "dv_CreateUndoEntry " + std::to_string(pluginState.undoEntryCount) + "\n";
        MGlobal::executeCommand(MString(text.c_str()), false, true);
        pluginState.undoEntryCount += 1;
        undoStore.saveSelectionState();
        moveSelection(offset);
    }

    static dvhost::undo::UndoQueue& queue() { return dvhost::undo::UndoQueue::instance(); }

private:
    static dvhost::Plugin& plugin()
    {
        static dvhost::Plugin fake;
        fake.name = "undoTestPlugin";
        return fake;
    }

    static void resetAll()
    {
        auto& q = dvhost::undo::UndoQueue::instance();
        q.flush();
        q.setState(true);
        q.setInfinite(false);
        q.setLength(50);
        undoStore.releaseAll();
        pluginState.undoEntryCount = 0;
        MGlobal::clearSelectionList();
        dvhost::scene::Scene::instance().newScene();
    }

    MCallbackId m_callback = 0;
};

} // namespace undotest
