#pragma once
// Puts the plug-in's shared state back to its values at library load, so each
// test starts as a freshly loaded plug-in would.

#include <mutex>

#include <gtest/gtest.h>

#include "plugin/PluginState.h"

class PluginStateTest : public testing::Test {
protected:
    void SetUp() override { pluginState.resetToLoadState(); }
    void TearDown() override { pluginState.resetToLoadState(); }

    static MotionState motion()
    {
        std::lock_guard<std::mutex> lock(pluginState.motionMutex);
        return pluginState.motion;
    }
};
