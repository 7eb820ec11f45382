// The undo queue on its own, with entries that log what happens to them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin_test_support.h"
#include "plugins/Plugin.h"
#include "undo/UndoQueue.h"

namespace {

using dvhost::undo::UndoQueue;

// Writes its label to a log shared by the whole test when it is undone, redone or destroyed, so a
// test can compare the exact order of calls and deletions. The log is held by reference and has to
// outlive the entry.
class LoggedEntry : public dvhost::UndoEntry {
public:
    LoggedEntry(std::string name, std::vector<std::string>& log, const dvhost::Plugin* owner = nullptr)
        : m_name(std::move(name)), m_log(log), m_owner(owner)
    {
    }
    // Logs before calling the hook, so whatever the hook causes appears after this entry's own
    // line.
    ~LoggedEntry() override
    {
        m_log.push_back("~" + m_name);
        if (onDelete) onDelete();
    }
    // The line is logged first, so it is there even when onUndo throws.
    void undo() override
    {
        m_log.push_back("undo " + m_name);
        if (onUndo) onUndo();
    }
    void redo() override { m_log.push_back("redo " + m_name); }
    std::string label() const override { return m_name; }
    // Compares addresses only. An entry without an owner holds null, which no plugin reference can
    // match.
    bool dependsOn(const dvhost::Plugin& plugin) const override { return &plugin == m_owner; }

    std::function<void()> onUndo;
    std::function<void()> onDelete;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    const dvhost::Plugin* m_owner;
};

// The queue is one instance shared by all tests, while the log dies with the fixture, so no entry
// may stay queued past the end of its test.
class UndoQueueTest : public ::testing::Test {
protected:
    void SetUp() override { dvtest::resetUndoQueue(); }
    void TearDown() override { dvtest::resetUndoQueue(); }

    // The reference is taken before ownership moves to the queue. It is usable only while the
    // queue keeps the entry; with length 0 or the state off, the entry is already gone on return.
    LoggedEntry& push(const std::string& name, const dvhost::Plugin* owner = nullptr)
    {
        auto entry = std::make_unique<LoggedEntry>(name, log, owner);
        LoggedEntry& ref = *entry;
        queue.push(std::move(entry));
        return ref;
    }

    UndoQueue& queue = UndoQueue::instance();
    std::vector<std::string> log;
};

using Labels = std::vector<std::string>;

TEST_F(UndoQueueTest, UndoesNewestFirstAndRedoesOldestUndoneFirst)
{
    push("a");
    push("b");
    push("c");
    EXPECT_TRUE(queue.undo());
    EXPECT_TRUE(queue.undo());
    EXPECT_TRUE(queue.redo());
    EXPECT_TRUE(queue.redo());
    EXPECT_FALSE(queue.redo());
    EXPECT_TRUE(queue.undo());
    EXPECT_TRUE(queue.undo());
    EXPECT_TRUE(queue.undo());
    EXPECT_FALSE(queue.undo());
    // The first two undos take c and b, and the redos bring back b before c. The failed redo and
    // the failed undo log nothing.
    EXPECT_EQ(log, (Labels{"undo c", "undo b", "redo b", "redo c", "undo c", "undo b", "undo a"}));
    EXPECT_EQ(queue.doneCount(), 0u);
    EXPECT_EQ(queue.redoLabel(), "a");
    EXPECT_EQ(queue.undoLabel(), "");
}

TEST_F(UndoQueueTest, NewEntryDropsAndDeletesTheRedoSide)
{
    push("a");
    push("b");
    push("c");
    queue.undo();
    queue.undo();
    // Drops the two undo lines, leaving only the deletions that the next push causes.
    log.clear();
    push("d");
    EXPECT_EQ(log, (Labels{"~b", "~c"}));
    EXPECT_EQ(queue.labels(), (Labels{"a", "d"}));
    EXPECT_FALSE(queue.redo());
    EXPECT_EQ(queue.undoLabel(), "d");
}

// Nothing is undone in these cases, so `deleted` is the entire expected log and `kept` lists the
// done entries, oldest first.
struct LengthCase {
    const char* what;
    int length;
    bool infinite;
    int pushes;
    Labels kept;
    Labels deleted;
};

class UndoQueueLength : public UndoQueueTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(UndoQueueLength, KeepsTheNewestEntriesTheLengthAllows)
{
    const LengthCase& c = GetParam();
    queue.setLength(c.length);
    queue.setInfinite(c.infinite);
    // Labels run from 'a': four pushes with length 2 give a to d, of which a and then b are
    // deleted.
    for (int i = 0; i < c.pushes; ++i) push(std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(queue.labels(), c.kept) << c.what;
    EXPECT_EQ(log, c.deleted) << c.what;
    EXPECT_EQ(queue.doneCount(), c.kept.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoQueueLength,
    ::testing::Values(LengthCase{"under the limit", 3, false, 2, {"a", "b"}, {}},
                      LengthCase{"at the limit", 3, false, 3, {"a", "b", "c"}, {}},
                      LengthCase{"over the limit", 2, false, 4, {"c", "d"}, {"~a", "~b"}},
                      LengthCase{"length 0 keeps nothing", 0, false, 2, {}, {"~a", "~b"}},
                      LengthCase{"infinity ignores the length", 1, true, 3, {"a", "b", "c"}, {}}));

TEST_F(UndoQueueTest, ShorterLengthAndInfinityOffApplyAtOnce)
{
    queue.setInfinite(true);
    queue.setLength(1);
    push("a");
    push("b");
    push("c");
    queue.undo(); // c is on the redo side; trimming takes the oldest first
    // The length of 1 had no effect until now. Trimming removes a and b, although both are done,
    // and leaves the undone c, hence a done count of 0.
    queue.setInfinite(false);
    EXPECT_EQ(queue.labels(), (Labels{"c"}));
    EXPECT_EQ(queue.doneCount(), 0u);
    EXPECT_TRUE(queue.redo());
    // A negative length is stored as 0, which also removes the c just redone.
    queue.setLength(-5);
    EXPECT_EQ(queue.length(), 0);
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(UndoQueueTest, StateOffRecordsNothingAndFlushes)
{
    push("a");
    queue.setState(false);
    EXPECT_EQ(log, (Labels{"~a"}));
    // The queue owns b even though it does not record it, so b is destroyed during the push.
    push("b");
    EXPECT_EQ(log, (Labels{"~a", "~b"}));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.undo());
}

TEST_F(UndoQueueTest, FlushOwnedByDeletesOnlyThatPluginsEntries)
{
    dvhost::Plugin mine, other;
    push("a", &mine);
    push("b", &other);
    push("c", &mine);
    push("d");
    queue.undo(); // d
    queue.undo(); // c
    log.clear();
    // At this point a and b are done, c and d undone. Entries go from both sides, and the done
    // count has to shrink with a for b to remain the next undo.
    queue.flushOwnedBy(&mine);
    EXPECT_EQ(log, (Labels{"~a", "~c"}));
    EXPECT_EQ(queue.labels(), (Labels{"b", "d"}));
    EXPECT_EQ(queue.undoLabel(), "b");
    EXPECT_EQ(queue.redoLabel(), "d");
    queue.flush();
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(UndoQueueTest, EntryThatReachesTheQueueWhileUndoing)
{
    push("a");
    LoggedEntry& b = push("b");
    // This hook belongs to b, so deleting b inside flush would destroy the function while it is
    // running. That is why "~a" comes before "still in b" and "~b" after it.
    b.onUndo = [&] {
        EXPECT_TRUE(queue.busy());
        EXPECT_FALSE(queue.undo()); // no nested undo
        push("during");             // not recorded while an entry runs
        queue.flush();              // b itself goes once it has returned
        log.push_back("still in b");
    };
    EXPECT_TRUE(queue.undo());
    EXPECT_EQ(log, (Labels{"undo b", "~during", "~a", "still in b", "~b"}));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.busy());
}

TEST_F(UndoQueueTest, EntryThatThrowsCountsAsUndoneAndLeavesTheQueueUsable)
{
    push("a");
    // The exception reaches the caller, yet b has moved to the redo side and the busy flag is
    // cleared; otherwise the redo below would be refused.
    push("b").onUndo = [] { throw std::runtime_error("undo failed"); };
    EXPECT_THROW(queue.undo(), std::runtime_error);
    EXPECT_FALSE(queue.busy());
    EXPECT_EQ(queue.undoLabel(), "a");
    EXPECT_TRUE(queue.redo());
    EXPECT_EQ(queue.doneCount(), 2u);
}

TEST_F(UndoQueueTest, DestructorThatPushesFindsTheQueueConsistent)
{
    // The push happens inside the flush, from a's destructor. The new entry must survive that
    // flush and be counted as done; it has no hook of its own, so the chain ends there.
    push("a").onDelete = [&] { push("pushed by ~a"); };
    push("b");
    queue.flush();
    EXPECT_EQ(queue.labels(), (Labels{"pushed by ~a"}));
    EXPECT_EQ(queue.doneCount(), 1u);
}

} // namespace
