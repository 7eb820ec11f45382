/*
 * Keeps the hooks that other subsystems attach and runs them for the loader; guards and observers
 * run in the order they were added, while a later releaser replaces the earlier one.
 */
#include "plugins/PluginHooks.h"

#include <vector>

#include "plugins/HookCalls.h"

namespace dvhost::plugins {
namespace {

// Attached at start-up and used by the loader, all on the main thread.
std::vector<UnloadGuard>& guards()
{
    // Being local to the function, the list is built at first use, so a hook attached from another
    // file's static initialiser still finds it ready.
    static std::vector<UnloadGuard> list;
    return list;
}

std::vector<UnloadObserver>& observers()
{
    static std::vector<UnloadObserver> list;
    return list;
}

NodeTypeReleaser& releaser()
{
    static NodeTypeReleaser fn;
    return fn;
}

} // namespace

void addUnloadGuard(UnloadGuard guard) { guards().push_back(std::move(guard)); }
void addUnloadObserver(UnloadObserver observer) { observers().push_back(std::move(observer)); }
void setNodeTypeReleaser(NodeTypeReleaser fn) { releaser() = std::move(fn); }

std::vector<std::string> unloadRefusals(const Plugin& plugin, bool force)
{
    std::vector<std::string> reasons;
    for (const UnloadGuard& guard : guards()) {
        std::string reason = guard(plugin, force);
        if (!reason.empty()) reasons.push_back(std::move(reason));
    }
    return reasons;
}

void notifyUnloaded(const Plugin& plugin)
{
    for (const UnloadObserver& observer : observers()) observer(plugin);
}

bool releaseNodeType(const Plugin& plugin, const std::string& typeName)
{
    // The first test matters because calling an empty std::function throws.
    return releaser() && releaser()(plugin, typeName);
}

} // namespace dvhost::plugins
