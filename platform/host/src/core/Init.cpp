/*
 * Collects start-up functions as InitHook objects are constructed, and runs them later in stage
 * order.
 */
#include "core/Init.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/MainThread.h"

namespace dvhost {
namespace {

std::vector<std::pair<InitStage, void (*)()>>& hooks()
{
    // Built on first use, so hooks constructed during static initialization find it ready in any
    // file order.
    static std::vector<std::pair<InitStage, void (*)()>> list;
    return list;
}

bool g_initialized = false;

} // namespace

InitHook::InitHook(InitStage stage, void (*fn)()) { hooks().emplace_back(stage, fn); }

void initialize()
{
    if (g_initialized) return;
    g_initialized = true;
    markMainThread();
    auto list = hooks();
    // Stable, so hooks of one stage keep their registration order.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return static_cast<int>(a.first) < static_cast<int>(b.first); });
    for (auto& [stage, fn] : list) fn();
}

} // namespace dvhost
