#pragma once
// Work done at the end of every idle pass (the refresh stage, after the
// pass's commands and callbacks have changed the scene) for as long as the
// object lives: what the recording commands use to follow a session as it plays.

#include <functional>

#include "core/Idle.h"

namespace dvhost::render {

class PassHook {
public:
    explicit PassHook(std::function<void()> work) : m_id(idle::addHook(idle::Stage::Refresh, std::move(work))) {}
    ~PassHook() { idle::removeHook(m_id); }
    PassHook(const PassHook&) = delete;
    PassHook& operator=(const PassHook&) = delete;

private:
    idle::HookId m_id;
};

} // namespace dvhost::render
