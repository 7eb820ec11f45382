// Event callbacks: "idle" once per pass, removal by id, changes while firing.
#include <maya/MEventMessage.h>

#include <algorithm>

#include "core/Idle.h"
#include "scene/events/Events.h"
#include "test_graph_support.h"

namespace {

using namespace graphtest;

// Remembers the id of each callback made through add() so that TearDown can remove it. The
// callbacks hold pointers to locals of the test body, which are gone by then, so one left
// registered would write through a dangling pointer at the next firing.
class EventCallbacks : public GraphTest {
protected:
    void TearDown() override
    {
        // Ids a test has already removed are still listed; removing them again only returns
        // kFailure, which is ignored here.
        for (MCallbackId id : installed) MMessage::removeCallback(id);
        GraphTest::TearDown();
    }
    MCallbackId add(const char* event, MMessage::MBasicFunction function, void* data)
    {
        MStatus status;
        MCallbackId id = MEventMessage::addEventCallback(event, function, data, &status);
        EXPECT_TRUE(status) << event;
        installed.push_back(id);
        return id;
    }
    std::vector<MCallbackId> installed;
};

// data must point to an int that outlives the registration.
void count(void* data) { ++*static_cast<int*>(data); }

TEST_F(EventCallbacks, IdleFiresOncePerPassUntilRemoved)
{
    int calls = 0;
    MCallbackId id = add("idle", count, &calls);
    EXPECT_NE(id, 0u);
    for (int pass = 0; pass < 3; ++pass) dvhost::idle::runPass();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(MMessage::removeCallback(id), MStatus::kSuccess);
    dvhost::idle::runPass();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(MMessage::removeCallback(id), MStatus::kFailure) << "an id works once";
    EXPECT_EQ(MMessage::removeCallback(987654), MStatus::kFailure);
}

TEST_F(EventCallbacks, UnknownEventsAndMissingFunctionsAreRefused)
{
    int calls = 0;
    struct Case {
        const char* event;
        MMessage::MBasicFunction function;
    };
    // Each case has one bad argument: an unknown name with a good function, then a known name with
    // a null function.
    for (auto [event, function] : {Case{"noSuchEvent", count}, Case{"idle", nullptr}}) {
        dvhost::messages::Capture capture;
        MStatus status;
        EXPECT_EQ(MEventMessage::addEventCallback(event, function, &calls, &status), 0u);
        EXPECT_EQ(status, MStatus::kInvalidParameter);
        EXPECT_TRUE(contains(capture.err(), "// Error: MEventMessage::addEventCallback: ")) << capture.err();
        EXPECT_TRUE(contains(capture.err(), event)) << capture.err();
    }
    // A pass after the refusals shows that neither left a callback on "idle".
    dvhost::idle::runPass();
    EXPECT_EQ(calls, 0);
}

// Shared by the three callbacks below as their data. self and victim must be filled in before the
// first pass, since juggle removes by them.
struct Juggler {
    EventCallbacks* test;
    MCallbackId self = 0;
    MCallbackId victim = 0;
    MCallbackId added = 0;
    int calls = 0;
    int victimCalls = 0;
    int addedCalls = 0;
};

void victimCallback(void* data) { ++static_cast<Juggler*>(data)->victimCalls; }
void addedCallback(void* data) { ++static_cast<Juggler*>(data)->addedCalls; }

void juggle(void* data)
{
    auto* j = static_cast<Juggler*>(data);
    // Only the first call edits the list; a second would just raise calls to 2 and fail the test's
    // check.
    if (++j->calls > 1) return;
    // While "idle" fires: remove the next callback and itself, add a new one.
    MMessage::removeCallback(j->victim);
    MMessage::removeCallback(j->self);
    j->added = MEventMessage::addEventCallback("idle", addedCallback, j);
}

TEST_F(EventCallbacks, CallbacksMayAddAndRemoveCallbacksWhileAnEventFires)
{
    Juggler j{this};
    // Registered before the victim so that it runs first and can remove it before its turn.
    j.self = add("idle", juggle, &j);
    j.victim = add("idle", victimCallback, &j);
    dvhost::idle::runPass();
    EXPECT_EQ(j.calls, 1);
    EXPECT_EQ(j.victimCalls, 0) << "removed before its turn, it does not run";
    EXPECT_EQ(j.addedCalls, 0) << "added during the firing, it waits for the next";
    // juggle registered this one without add(), so it is recorded here for TearDown.
    installed.push_back(j.added);
    dvhost::idle::runPass();
    EXPECT_EQ(j.calls, 1);
    EXPECT_EQ(j.addedCalls, 1);
    // Both older ids were removed before this one was made, so handing either out again would fail
    // here.
    EXPECT_GT(j.added, j.victim) << "ids are never reused";
}

TEST_F(EventCallbacks, SelectionChangedGoesOnlyToItsOwnCallbacks)
{
    int idleCalls = 0;
    int selectionCalls = 0;
    add("idle", count, &idleCalls);
    add("SelectionChanged", count, &selectionCalls);
    dvhost::events::fire("SelectionChanged");
    EXPECT_EQ(selectionCalls, 1);
    EXPECT_EQ(idleCalls, 0);
}

} // namespace
