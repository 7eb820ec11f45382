// Scoped clean-up: ScopeExit's action runs however the scope ends, ScopeFailure's
// only when an exception leaves the scope (and not for one thrown and caught inside).
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ScopeExit.h"

namespace {

struct Ran {
    int exit = 0;
    int failure = 0;
};

// Leaves the scope normally, or by throwing when `fail` is set.
void leave(Ran& ran, bool fail)
{
    const dvhost::ScopeExit onExit([&] { ++ran.exit; });
    const dvhost::ScopeFailure onFailure([&] { ++ran.failure; });
    try {
        throw std::runtime_error("handled inside"); // caught here: not a failure of the scope
    } catch (const std::runtime_error&) {
    }
    if (fail) throw std::runtime_error("leaves the scope");
}

TEST(ScopeExit, ExitActionsAlwaysRunFailureActionsOnlyWhenAnExceptionLeaves)
{
    struct Case {
        bool fail;
        Ran expected;
    };
    for (const Case& c : {Case{false, {1, 0}}, Case{true, {1, 1}}}) {
        Ran ran;
        if (c.fail)
            EXPECT_THROW(leave(ran, true), std::runtime_error);
        else
            leave(ran, false);
        EXPECT_EQ(ran.exit, c.expected.exit) << "fail " << c.fail;
        EXPECT_EQ(ran.failure, c.expected.failure) << "fail " << c.fail;
    }
}

// A scope entered while another exception is already on its way out (in a
// destructor during unwinding) fails only when a new exception leaves it.
TEST(ScopeExit, AScopeInsideUnwindingCountsOnlyItsOwnException)
{
    Ran ran;
    struct Unwinder {
        Ran& ran;
        ~Unwinder() { leave(ran, false); }
    };
    EXPECT_THROW(
        {
            Unwinder unwinder{ran};
            throw std::runtime_error("outer");
        },
        std::runtime_error);
    EXPECT_EQ(ran.exit, 1);
    EXPECT_EQ(ran.failure, 0);
}

} // namespace
