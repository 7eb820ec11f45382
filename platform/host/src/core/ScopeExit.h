#pragma once
// Scoped clean-up, so state pushed for the length of a call is popped however
// the call ends, without catching and rethrowing. ScopeExit runs its action
// when the scope ends; ScopeFailure only when the scope is left by an
// exception (the undoing of a half-made change). Actions must not throw.

#include <exception>
#include <utility>

namespace dvhost {

template <class Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) : m_action(std::move(action)) {}
    ~ScopeExit() { m_action(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Action m_action;
};

template <class Action>
class ScopeFailure {
public:
    explicit ScopeFailure(Action action) : m_action(std::move(action)) {}
    ~ScopeFailure()
    {
        if (std::uncaught_exceptions() > m_uncaught) m_action();
    }
    ScopeFailure(const ScopeFailure&) = delete;
    ScopeFailure& operator=(const ScopeFailure&) = delete;

private:
    Action m_action;
    int m_uncaught = std::uncaught_exceptions();
};

} // namespace dvhost
