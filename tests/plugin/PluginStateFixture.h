#pragma once
// Puts the plug-in's shared state back to its values at library load, so each
// test starts as a freshly loaded plug-in would.

#include <mutex>

#include <gtest/gtest.h>

#include "plugin/PluginState.h"

class PluginStateTest : public testing::Test {
protected:
    void SetUp() override { resetPluginState(); }
    void TearDown() override { resetPluginState(); }

    static void resetPluginState()
    {
        PluginState& s = pluginState;
        {
            std::lock_guard<std::mutex> lock(s.motionMutex);
            s.motion = MotionState{};
            s.camera = CameraSnapshot{};
        }
        s.motionPending = 0;
        s.mode3D = 0;
        s.viewportCompensation = 0;
        s.cameraMode = false;
        s.vssMode = false;
        s.lockCycle = 0;
        s.undoEntryPending = false;
        s.melQueue.clear();
    }

    static MotionState motion()
    {
        std::lock_guard<std::mutex> lock(pluginState.motionMutex);
        return pluginState.motion;
    }
};
