// The main-thread rule: API entries called from another thread are refused and
// do nothing; executeCommandOnIdle alone is open to every thread.
#include <gtest/gtest.h>

#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/HandleAccess.h"
#include "core/Idle.h"
#include "core/IdleQueue.h"
#include "mel/Command.h"
#include "plugin_test_support.h"

namespace {

using dvtest::melValue;
using dvtest::runMel;

// Calls API entries from a second thread and checks both the refusal and the lack of side effects,
// then covers the idle queue that other threads may add to. Each test starts with the testCounter
// plug-in loaded, and the count read back through testCounterValue shows whether a queued or
// refused text ran. The second threads are joined before results are checked, and queued texts
// wait until a pass is run.
class MainThreadTest : public dvtest::HostServicesTest {
protected:
    void SetUp() override
    {
        HostServicesTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs without the
        // plug-in's commands.
        ASSERT_TRUE(runMel("loadPlugin testCounter").ok);
    }
    MObject pluginHandle()
    {
        return dvhost::handleOf(std::make_shared<dvhost::PluginObject>(dvhost::plugins::find("testCounter")));
    }
};

void* makeNothing() { return new MPxCommand; }

struct OffThreadCase {
    const char* entry;
    // Runs on the other thread; returns the status the entry gave (entries returning
    // nothing answer kFailure: their message and the lack of effect show the refusal).
    // The handle is the main thread's: the other thread only refers to it.
    std::function<MStatus(const MObject& plugin)> call;
};

class OffThread : public MainThreadTest, public ::testing::WithParamInterface<OffThreadCase> {};

TEST_P(OffThread, IsRefusedWithAnErrorAndDoesNothing)
{
    const OffThreadCase& c = GetParam();
    // Made before the other thread starts, because the lambda below only borrows it by reference;
    // the join keeps that reference valid.
    const MObject handle = pluginHandle();
    // Taken after the plug-in has loaded, so its own commands are in both lists and do not count
    // as a change.
    const std::vector<std::string> commandsBefore = dvhost::mel::CommandTable::instance().names();
    MStatus status;
    std::string out, err;
    {
        // The capture must outlive the join and be read before the block ends, or the other
        // thread's message would be missed.
        dvhost::messages::Capture capture;
        std::thread other([&] { status = c.call(handle); });
        other.join();
        out = capture.out();
        err = capture.err();
    }
    EXPECT_EQ(status, MStatus::kFailure) << c.entry;
    // The whole text is compared, so a second message, or the same one twice, fails too.
    EXPECT_EQ(err, std::string("// Error: ") + c.entry +
                       " was called from a thread other than the main thread; the call was refused //\n");
    EXPECT_EQ(out, "") << c.entry;
    EXPECT_EQ(melValue("testCounterValue").asInt(), 0) << c.entry;
    EXPECT_EQ(dvhost::mel::CommandTable::instance().names(), commandsBefore) << c.entry;
    // The first case asks for undo with its last argument; a command that got through could leave
    // an entry here.
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 0u) << c.entry;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, OffThread,
    ::testing::Values(
        OffThreadCase{"MGlobal::executeCommand", [](const MObject&) { return MGlobal::executeCommand("testCounter", true, true); }},
        OffThreadCase{"MGlobal::executeCommand",
                      [](const MObject&) {
                          int result = 0;
                          // The overload that returns a value is an entry of its own, but it
                          // reports under the same name.
                          return MGlobal::executeCommand("testCounter", result);
                      }},
        OffThreadCase{"MGlobal::displayInfo",
                      [](const MObject&) {
                          MGlobal::displayInfo("from another thread");
                          return MStatus(MStatus::kFailure);
                      }},
        OffThreadCase{"MPxCommand::setResult",
                      [](const MObject&) {
                          MPxCommand::setResult(1);
                          return MStatus(MStatus::kFailure);
                      }},
        OffThreadCase{"MFnPlugin::MFnPlugin",
                      [](const MObject& plugin) {
                          MStatus status;
                          MFnPlugin fn(plugin, "Other", "1", "Any", &status);
                          return status;
                      }}));

TEST_F(MainThreadTest, RegisteringFromAnotherThreadIsRefused)
{
    // Built on the main thread, so that registerCommand is the one call made from the wrong
    // thread.
    MFnPlugin fn(pluginHandle());
    MStatus status;
    std::string err;
    {
        dvhost::messages::Capture capture;
        std::thread other([&] { status = fn.registerCommand("offThreadCommand", makeNothing); });
        other.join();
        err = capture.err();
    }
    EXPECT_EQ(status, MStatus::kFailure);
    EXPECT_NE(err.find("MFnPlugin::registerCommand was called from a thread other than the main thread"),
              std::string::npos)
        << err;
    EXPECT_EQ(dvhost::mel::CommandTable::instance().find("offThreadCommand"), nullptr);
}

TEST_F(MainThreadTest, TextsQueuedOnIdleFromOtherThreadsRunOnTheMainThreadInOrder)
{
    constexpr int kThreads = 4;
    constexpr int kTexts = 25;
    ASSERT_TRUE(runMel("global string $dvOrder[];").ok);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kTexts; ++i) {
                // size($dvOrder) is the next free index, so each text appends its own mark: the
                // fourth text of thread 2 adds "2 3".
                MString text = MString::format("testCounter; $dvOrder[size($dvOrder)] = \"%d %d\";", t, i);
                EXPECT_EQ(MGlobal::executeCommandOnIdle(text), MStatus::kSuccess);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(melValue("testCounterValue").asInt(), 0); // nothing runs before the pass

    dvhost::idle::runPass();
    EXPECT_EQ(melValue("testCounterValue").asInt(), kThreads * kTexts);
    const std::vector<std::string> order = melValue("$dvOrder").asStringArray();
    ASSERT_EQ(order.size(), static_cast<size_t>(kThreads * kTexts));
    std::vector<int> next(kThreads, 0);
    // Threads may interleave freely; only the order within one thread is checked. "2 3" gives t =
    // 2 and must find next[2] at 3. Reading one character for t limits kThreads to 10.
    for (const std::string& entry : order) {
        int t = entry[0] - '0';
        EXPECT_EQ(std::stoi(entry.substr(2)), next[t]++) << "texts of thread " << t << " out of order";
    }
}

TEST_F(MainThreadTest, TextQueuedDuringAPassWaitsForTheNextPass)
{
    ASSERT_TRUE(runMel("testExecOnIdle testExecOnIdle testCounter").ok);
    EXPECT_EQ(dvhost::idle::queuedCommandCount(), 1u);
    dvhost::idle::runPass(); // runs the outer text, which queues the inner one
    // The count is 1 again, but for the inner text. A pass that ran until the queue was empty
    // would leave 0 here and a counter of 1.
    EXPECT_EQ(dvhost::idle::queuedCommandCount(), 1u);
    EXPECT_EQ(melValue("testCounterValue").asInt(), 0);
    dvhost::idle::runPass();
    EXPECT_EQ(melValue("testCounterValue").asInt(), 1);
    EXPECT_EQ(dvhost::idle::queuedCommandCount(), 0u);
}

TEST_F(MainThreadTest, IdleCommandRunsTheGivenNumberOfPasses)
{
    const unsigned long before = dvhost::idle::passCount();
    ASSERT_TRUE(runMel("idle; idle -n 3; idle -n 0").ok);
    // Plain idle runs one pass, -n 3 runs three and -n 0 none: 1 + 3 + 0 = 4.
    EXPECT_EQ(dvhost::idle::passCount(), before + 4);
    auto r = runMel("idle -n -1");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("idle: -count must be 0 or more, not -1"), std::string::npos) << r.err;
    // The refused count ran no pass, so the total stands where the first line left it.
    EXPECT_EQ(dvhost::idle::passCount(), before + 4);
}

} // namespace
