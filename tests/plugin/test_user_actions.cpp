// The user actions behind dv_BM: the action table's user rows and the command
// slots stay in step as actions are added, replaced and removed, and the pump
// thread reading a slot meets whole texts while the main thread edits them.
#include <atomic>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "plugin/ActionTable.h"

namespace {

class UserActionTableTest : public testing::Test {
protected:
    void SetUp() override { clearUserActions(); }
    void TearDown() override { clearUserActions(); }

    // Row 6 + index of the table: its name ("" for none), id and flag.
    struct Row {
        std::string name;
        int id;
        int flag;
        bool operator==(const Row&) const = default;
        friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name << " id " << r.id << " flag " << r.flag; }
    };
    static Row row(int index)
    {
        const ActionEntry& r = ActionTable[kFirstUserActionRow + index];
        return Row{r.name ? r.name : "<null>", r.id, r.flag};
    }
    static UserCommandSlot slot(int index)
    {
        std::lock_guard<std::mutex> lock(userActions.mutex);
        return userActions.slots[index];
    }
    static void expectEmptyFrom(int index)
    {
        for (int k = index; k < kMaxUserActions; ++k) {
            EXPECT_EQ(row(k), (Row{"<null>", 0, 0})) << "user row " << k;
            EXPECT_EQ(slot(k).press, "") << "slot " << k;
            EXPECT_EQ(slot(k).release, "") << "slot " << k;
        }
        const ActionEntry& last = ActionTable[kActionTableRows - 1];
        EXPECT_TRUE(last.name == nullptr && last.id == 0 && last.flag == 0) << "row 16 stays empty";
    }
};

TEST_F(UserActionTableTest, RemovingTheFirstMovesTheOthersDownUnderNewIds)
{
    ASSERT_TRUE(addUserAction("A", "a down", "a up"));
    ASSERT_TRUE(addUserAction("B", "b down", "b up"));
    ASSERT_TRUE(addUserAction("C", "c down", ""));
    EXPECT_TRUE(removeUserAction("A"));

    EXPECT_EQ(userActions.userActionCount, 2);
    EXPECT_EQ(row(0), (Row{"B", 7, 1}));
    EXPECT_EQ(row(1), (Row{"C", 8, 1}));
    EXPECT_EQ(slot(0).press, "b down");
    EXPECT_EQ(slot(0).release, "b up");
    EXPECT_EQ(slot(1).press, "c down");
    EXPECT_EQ(slot(1).release, "");
    expectEmptyFrom(2);
    // The built-in rows are never touched.
    EXPECT_STREQ(ActionTable[0].name, "3DMODE");
    EXPECT_STREQ(ActionTable[5].name, "VSSMode");
    EXPECT_EQ(ActionTable[5].id, 6);
}

TEST_F(UserActionTableTest, AddingAnExistingNameMovesItToTheEndWithItsNewTexts)
{
    addUserAction("A", "a1", "a1 up");
    addUserAction("B", "b", "b up");
    addUserAction("C", "c", "c up");
    ASSERT_TRUE(addUserAction("A", "a2", ""));

    EXPECT_EQ(userActions.userActionCount, 3);
    EXPECT_EQ(row(0), (Row{"B", 7, 1}));
    EXPECT_EQ(row(1), (Row{"C", 8, 1}));
    EXPECT_EQ(row(2), (Row{"A", 9, 1}));
    EXPECT_EQ(slot(2).press, "a2");
    EXPECT_EQ(slot(2).release, "") << "the old release text goes with the old action";
    expectEmptyFrom(3);
}

TEST_F(UserActionTableTest, RemovingANameThatDoesNotExistChangesNothing)
{
    addUserAction("A", "a", "");
    addUserAction("Spin", "s", "");
    for (const char* name : {"B", "spin", "", "A "}) EXPECT_FALSE(removeUserAction(name)) << '"' << name << '"';
    EXPECT_EQ(userActions.userActionCount, 2);
    EXPECT_EQ(row(0), (Row{"A", 7, 1}));
    EXPECT_EQ(row(1), (Row{"Spin", 8, 1}));
    expectEmptyFrom(2);
}

TEST_F(UserActionTableTest, TenFitAndAnEleventhNameIsRefusedWithoutAChange)
{
    for (int i = 0; i < kMaxUserActions; ++i)
        ASSERT_TRUE(addUserAction("U" + std::to_string(i), "p" + std::to_string(i), "r" + std::to_string(i)));
    EXPECT_FALSE(addUserAction("ELEVENTH", "x", "y"));

    EXPECT_EQ(userActions.userActionCount, kMaxUserActions);
    for (int i = 0; i < kMaxUserActions; ++i) {
        EXPECT_EQ(row(i), (Row{"U" + std::to_string(i), 7 + i, 1}));
        EXPECT_EQ(slot(i).press, "p" + std::to_string(i));
    }
    expectEmptyFrom(kMaxUserActions);

    // A name that exists is still replaced: it leaves its place before taking the last.
    EXPECT_TRUE(addUserAction("U0", "new", ""));
    EXPECT_EQ(row(9), (Row{"U0", 16, 1}));
    EXPECT_EQ(row(0), (Row{"U1", 7, 1}));
    EXPECT_EQ(slot(9).press, "new");
}

TEST_F(UserActionTableTest, AUserActionMayShareABuiltInName)
{
    ASSERT_TRUE(addUserAction("LOCK", "mine", ""));
    EXPECT_EQ(row(0), (Row{"LOCK", 7, 1}));
    EXPECT_STREQ(ActionTable[1].name, "LOCK");
    EXPECT_EQ(ActionTable[1].id, kActionLock);
}

// The pump thread reads slot 0 while the main thread keeps replacing what is
// there: every read is one of the texts that were put there, whole. Run under
// the thread sanitizer, this also shows that the reads and writes never race.
TEST_F(UserActionTableTest, AReadMeetsTheOldOrTheNewTextWhole)
{
    const std::string first(200, 'a');
    const std::string second(300, 'b');
    addUserAction("A", first, "");

    std::atomic<bool> done{false};
    std::set<std::string> seen;
    std::thread reader([&] {
        while (!done.load()) {
            if (auto text = userActions.text(kFirstUserActionId, true)) seen.insert(*text);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        addUserAction("A", i % 2 ? first : second, "");
        if (i % 7 == 0) {
            removeUserAction("A");
            addUserAction("A", first, "");
        }
    }
    done = true;
    reader.join();

    for (const std::string& text : seen) EXPECT_TRUE(text == first || text == second) << text.size();
}

} // namespace
