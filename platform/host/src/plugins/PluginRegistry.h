#pragma once
// The loaded plug-ins, in load order, and the two operations on them. Main
// thread only. Loading finds the module (by name on the search path, or by file
// path), opens it, checks its entry points and API version and runs its
// initializePlugin, then sources the plug-in's user interface script (the
// module's name with .mel, beside it) when there is one; unloading asks the unload guards, flushes the plug-in's undo
// entries, runs its uninitializePlugin, tells the observers, takes back what it
// left registered and closes the module.
//
// A plug-in whose initializePlugin fails stays loaded with what it registered:
// it may have started threads or kept registrations pointing into its code, so
// closing the module would leave them dangling. It is unloaded as usual later.

#include <string>
#include <string_view>
#include <vector>

#include "plugins/Plugin.h"

namespace dvhost::plugins {

struct LoadResult {
    Plugin* plugin = nullptr;  // the plug-in (also when it was already loaded or its initializePlugin failed)
    bool alreadyLoaded = false;
    std::string error;         // "" on success; otherwise the whole message (nothing loaded unless plugin is set)
};
LoadResult load(std::string_view nameOrPath);

// "" on success, otherwise the message. Forced: guards' refusals and a failing
// uninitializePlugin become warnings and the module is closed anyway.
std::string unload(Plugin& plugin, bool force);
// Every plug-in, forced, newest first (shutdown).
void unloadAll();

Plugin* find(std::string_view name);
std::vector<Plugin*> loaded();
// False for a plug-in since unloaded (a stale pointer kept by a plug-in).
bool isLoaded(const Plugin* plugin);
// True while the plug-in's initializePlugin runs (MFnPlugin records the identity then).
bool initializing(const Plugin* plugin);

// Folders searched after DVHOST_PLUG_IN_PATH and before the build's plug-in folder
// (dvhost's --plug-in-path, in the order given).
void addSearchFolder(std::string folder);
void clearSearchFolders();
std::vector<std::string> searchFolders();

// Marks the plug-in's code as running (a command's doIt, an undo entry): an unload
// is refused meanwhile, since it would close the module under the running code.
class CodeScope {
public:
    explicit CodeScope(const Plugin* plugin);
    ~CodeScope();
    CodeScope(const CodeScope&) = delete;
    CodeScope& operator=(const CodeScope&) = delete;

private:
    const Plugin* m_plugin;
};

} // namespace dvhost::plugins
