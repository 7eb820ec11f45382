#pragma once
// Helpers of the plug-in, undo and main-thread tests: running MEL with its
// output captured, and a fixture that leaves the host as it found it (no test
// plug-in loaded, an empty undo queue with the default settings).

#include <gtest/gtest.h>

#include <string>

#include "core/Messages.h"
#include "mel/Exec.h"
#include "mel/Value.h"
#include "plugins/FailRegistration.h"
#include "plugins/PluginRegistry.h"
#include "undo/UndoQueue.h"

namespace dvtest {

struct MelRun {
    bool ok;
    dvhost::mel::Value result;
    std::string out;
    std::string err;
};

inline MelRun runMel(const std::string& text, bool undo = true)
{
    dvhost::messages::Capture capture;
    dvhost::mel::ExecOptions options;
    options.undo = undo;
    dvhost::mel::ExecResult r = dvhost::mel::execute(text, options);
    return {r.ok, r.result, capture.out(), capture.err()};
}

// The value of a MEL expression (the last statement's result), failing the test on an error.
inline dvhost::mel::Value melValue(const std::string& text)
{
    MelRun r = runMel(text);
    EXPECT_TRUE(r.ok) << text << "\n" << r.err;
    return r.result;
}

inline void resetUndoQueue()
{
    auto& queue = dvhost::undo::UndoQueue::instance();
    queue.flush();
    queue.setState(true);
    queue.setInfinite(false);
    queue.setLength(50);
}

class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetUndoQueue();
        dvhost::plugins::clearFailingRegistrations();
    }
    void TearDown() override
    {
        dvhost::messages::Capture quiet;
        dvhost::plugins::unloadAll();
        dvhost::plugins::clearFailingRegistrations();
        resetUndoQueue();
    }
};

} // namespace dvtest
