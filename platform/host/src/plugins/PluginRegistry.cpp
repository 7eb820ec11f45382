#include "plugins/PluginRegistry.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include <maya/MApiVersion.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include "api/HandleAccess.h"
#include "core/Messages.h"
#include "mel/Command.h"
#include "mel/Exec.h"
#include "mel/Interpreter.h"
#include "plugins/HookCalls.h"
#include "plugins/PluginCode.h"
#include "plugins/PluginHooks.h"
#include "undo/UndoQueue.h"

namespace dvhost::plugins {
namespace {

namespace fs = std::filesystem;

using EntryPoint = MStatus (*)(MObject);

constexpr const char* kExtension = ".so";

struct Record {
    std::unique_ptr<Plugin> plugin;
    std::shared_ptr<PluginObject> object;
    link_map* module = nullptr;   // identifies the module's code for pluginOwningAddress
    EntryPoint initialize = nullptr;
    EntryPoint uninitialize = nullptr;
    int running = 0;              // depth of the plug-in's code on the stack
    bool initializing = false;
};

// Main-thread state.
std::vector<std::unique_ptr<Record>> g_records;
std::vector<Plugin*> g_inEntryPoint; // innermost last
std::vector<std::string> g_folders;

Record* recordOf(const Plugin* plugin)
{
    for (auto& r : g_records)
        if (r->plugin.get() == plugin) return r.get();
    return nullptr;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string joined(const std::vector<std::string>& items, const char* separator)
{
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

bool isFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool samePath(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// DVHOST_PLUG_IN_PATH, then --plug-in-path folders, then the build's own folder.
std::vector<std::string> searchPath()
{
    std::vector<std::string> folders;
    if (const char* env = std::getenv("DVHOST_PLUG_IN_PATH")) {
        std::string_view list(env);
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = std::min(list.find(':', start), list.size());
            if (end > start) folders.emplace_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    folders.insert(folders.end(), g_folders.begin(), g_folders.end());
    folders.emplace_back(DVHOST_BUILD_PLUGIN_DIR);
    return folders;
}

struct Located {
    std::string path;
    std::string name;
    std::string error;
};

// A name is looked up as NAME.so on the search path; anything with a slash is a file path.
Located locate(std::string_view nameOrPath)
{
    if (nameOrPath.empty()) return {{}, {}, "loadPlugin: no plug-in name given"};
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string path(nameOrPath);
        if (!isFile(path)) return {{}, {}, "loadPlugin: cannot find plug-in file " + inQuotes(path)};
        return {path, fs::path(path).stem().string(), {}};
    }
    std::string name(nameOrPath);
    if (name.size() > 3 && name.ends_with(kExtension)) name.resize(name.size() - 3);
    const std::vector<std::string> folders = searchPath();
    for (const std::string& folder : folders) {
        std::string candidate = (fs::path(folder) / (name + kExtension)).string();
        if (isFile(candidate)) return {candidate, name, {}};
    }
    return {{}, {}, "loadPlugin: cannot find plug-in " + inQuotes(name) + " (searched: " + joined(folders, ", ") + ")"};
}

link_map* moduleOf(const void* address)
{
    Dl_info info;
    void* extra = nullptr;
    if (!address || !dladdr1(address, &info, &extra, RTLD_DL_LINKMAP)) return nullptr;
    return static_cast<link_map*>(extra);
}

// The module's own definition of `symbol`; dlsym alone would also find one in a library it links.
void* ownSymbol(void* handle, link_map* module, const char* symbol)
{
    void* address = dlsym(handle, symbol);
    return address && moduleOf(address) == module ? address : nullptr;
}

// An entry point is found by its C name (declared extern "C") or, as most
// plug-ins declare it, as the C++ function `MStatus name(MObject)`, whose
// symbol carries the Itanium C++ ABI's mangling of that signature.
struct EntryNames {
    const char* plain;
    const char* mangled;
};
constexpr EntryNames kInitialize{"initializePlugin", "_Z16initializePlugin7MObject"};
constexpr EntryNames kUninitialize{"uninitializePlugin", "_Z18uninitializePlugin7MObject"};

EntryPoint entryPoint(void* handle, link_map* module, EntryNames names)
{
    void* address = ownSymbol(handle, module, names.plain);
    if (!address) address = ownSymbol(handle, module, names.mangled);
    return reinterpret_cast<EntryPoint>(address);
}

// MApiVersion is exported data: the version's digits, NUL-terminated. Only
// digits are read, so a symbol of another shape is refused without reading past it.
bool readApiVersion(const void* address, std::string& version)
{
    const char* text = static_cast<const char*>(address);
    constexpr size_t kMaxDigits = 15;
    version.clear();
    for (size_t i = 0; i <= kMaxDigits; ++i) {
        if (text[i] == '\0') return !version.empty();
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        version += text[i];
    }
    return false;
}

class EntryScope {
public:
    EntryScope(Record& record, bool initializing) : m_record(record)
    {
        ++record.running;
        record.initializing = initializing;
        g_inEntryPoint.push_back(record.plugin.get());
    }
    ~EntryScope()
    {
        g_inEntryPoint.pop_back();
        m_record.initializing = false;
        --m_record.running;
    }
    EntryScope(const EntryScope&) = delete;
    EntryScope& operator=(const EntryScope&) = delete;

private:
    Record& m_record;
};

// Runs an entry point; "" when it succeeded, otherwise the status text (or the exception it threw).
std::string callEntry(Record& record, EntryPoint entry, bool initializing)
{
    EntryScope scope(record, initializing);
    return failureOf([&] { return entry(dvhost::handleOf(record.object)); });
}

void eraseRecord(Record* record)
{
    std::erase_if(g_records, [record](const auto& r) { return r.get() == record; });
}

// Removes what the plug-in left registered, naming it.
void takeBackLeftovers(Plugin& plugin)
{
    std::vector<std::string> commands;
    auto& table = mel::CommandTable::instance();
    for (const std::string& name : plugin.commands) {
        const mel::CommandSpec* row = table.find(name);
        if (row && row->owner == &plugin) {
            table.remove(name);
            commands.push_back(name);
        }
    }
    plugin.commands.clear();
    if (!commands.empty())
        messages::warning("unloadPlugin: " + inQuotes(plugin.name) + " left commands registered; taken back: " +
                          joined(commands, ", "));

    if (plugin.nodeTypes.empty()) return;
    std::vector<std::string> types = plugin.nodeTypes;
    std::vector<std::string> stuck;
    for (const std::string& type : types)
        if (!releaseNodeType(plugin, type)) stuck.push_back(type);
    messages::warning("unloadPlugin: " + inQuotes(plugin.name) + " left node types registered; taken back: " +
                      joined(types, ", "));
    if (!stuck.empty())
        messages::error("unloadPlugin: node types of " + inQuotes(plugin.name) +
                        " could not be taken back: " + joined(stuck, ", "));
}

// A plug-in's user interface (menus, the globals its menu items use) ships as
// a MEL script named after the module, beside it; it runs once the plug-in has
// initialised, as a host runs a plug-in's UI script, and then the creation
// procedure the plug-in named with MFnPlugin::registerUI. Its errors are
// reported but do not fail the load: the plug-in itself is working.
void sourceUiScript(const Plugin& plugin)
{
    std::filesystem::path script = std::filesystem::path(plugin.path).replace_extension(".mel");
    std::error_code error;
    const bool hasScript = std::filesystem::is_regular_file(script, error);
    mel::ExecOptions options;
    options.undo = false;
    if (hasScript && !mel::sourceFile(script.string(), options).ok) {
        messages::warning("loadPlugin: the user interface script " + inQuotes(script.string()) + " of " +
                          inQuotes(plugin.name) + " failed; the plug-in is loaded without it");
        return;
    }
    if (plugin.uiCreate.empty()) return;
    if (!mel::Interpreter::instance().procedureExists(plugin.uiCreate)) {
        messages::warning("loadPlugin: " + inQuotes(plugin.name) + " makes its user interface with " +
                          inQuotes(plugin.uiCreate) + ", which no script defines" +
                          (hasScript ? " (not " + inQuotes(script.string()) + " either)"
                                     : " (" + inQuotes(script.string()) + " is missing)") +
                          "; the plug-in is loaded without its menu");
        return;
    }
    if (!mel::execute(plugin.uiCreate + ";", options).ok)
        messages::warning("loadPlugin: " + inQuotes(plugin.uiCreate) + " of " + inQuotes(plugin.name) +
                          " failed; the plug-in is loaded without its menu");
}

// The deletion procedure named with registerUI takes the user interface down
// when the plug-in has unloaded, so no menu is left that calls its commands.
void takeDownUi(const Plugin& plugin)
{
    if (plugin.uiDelete.empty() || !mel::Interpreter::instance().procedureExists(plugin.uiDelete)) return;
    mel::ExecOptions options;
    options.undo = false;
    if (!mel::execute(plugin.uiDelete + ";", options).ok)
        messages::warning("unloadPlugin: " + inQuotes(plugin.uiDelete) + " of " + inQuotes(plugin.name) +
                          " failed; some of its user interface may be left");
}

} // namespace

LoadResult load(std::string_view nameOrPath)
{
    Located found = locate(nameOrPath);
    if (!found.error.empty()) return {{}, {}, found.error};

    if (Plugin* existing = find(found.name)) {
        if (samePath(existing->path, found.path)) return {existing, true, {}};
        return {nullptr, false, "loadPlugin: a plug-in named " + inQuotes(found.name) + " is already loaded from " +
                         inQuotes(existing->path)};
    }

    void* handle = dlopen(found.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return {{}, {}, "loadPlugin: cannot open " + inQuotes(found.path) + ": " + (why ? why : "unknown error")};
    }
    auto refuse = [&](const std::string& message) {
        dlclose(handle);
        return LoadResult{nullptr, false, message};
    };

    link_map* module = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &module) != 0 || !module)
        return refuse("loadPlugin: cannot inspect " + inQuotes(found.path));
    auto initialize = entryPoint(handle, module, kInitialize);
    auto uninitialize = entryPoint(handle, module, kUninitialize);
    for (auto [entry, names] : {std::pair{initialize, kInitialize}, {uninitialize, kUninitialize}})
        if (!entry) return refuse("loadPlugin: " + inQuotes(found.path) + " has no " + names.plain + " entry point");

    std::string apiVersion;
    if (const void* exported = ownSymbol(handle, module, "MApiVersion")) {
        if (!readApiVersion(exported, apiVersion))
            return refuse("loadPlugin: " + inQuotes(found.path) + " exports MApiVersion, but not as a version text");
        if (std::stol(apiVersion) > std::stol(DVHOST_API_VERSION))
            return refuse("loadPlugin: " + inQuotes(found.name) + " was built for API version " + apiVersion +
                          "; this host implements " + DVHOST_API_VERSION + " and accepts that or older");
    }

    auto record = std::make_unique<Record>();
    record->plugin = std::make_unique<Plugin>();
    Plugin& plugin = *record->plugin;
    plugin.name = found.name;
    plugin.path = found.path;
    plugin.handle = handle;
    plugin.apiVersion = apiVersion;
    record->object = std::make_shared<PluginObject>(&plugin);
    record->module = module;
    record->initialize = initialize;
    record->uninitialize = uninitialize;
    Record& added = *record;
    g_records.push_back(std::move(record));

    // Registrations made inside are attributed to the plug-in through its record.
    std::string failure = callEntry(added, added.initialize, true);
    if (!failure.empty())
        return {&plugin, false, "initializePlugin of " + inQuotes(plugin.name) + " failed: " + failure};
    sourceUiScript(plugin);
    return {&plugin, false, {}};
}

std::string unload(Plugin& plugin, bool force)
{
    Record* record = recordOf(&plugin);
    if (!record) return "unloadPlugin: plug-in is not loaded";
    const std::string name = inQuotes(plugin.name);
    if (record->running > 0)
        return "unloadPlugin: " + name + " cannot unload while its own code is running (from one of its commands?)";

    std::vector<std::string> refusals = unloadRefusals(plugin, force);
    if (!refusals.empty()) {
        if (!force) return "unloadPlugin: cannot unload " + name + ": " + joined(refusals, "; ");
        for (const std::string& reason : refusals) messages::warning("unloadPlugin: forced: " + reason);
    }

    auto& undo = undo::UndoQueue::instance();
    undo.flushOwnedBy(&plugin);
    std::string failure = callEntry(*record, record->uninitialize, false);
    if (!failure.empty()) {
        std::string message = "uninitializePlugin of " + name + " failed: " + failure;
        if (!force) return message + "; the plug-in stays loaded";
        messages::error(message + "; unloading anyway (forced)");
    }
    // Its uninitializePlugin may have recorded undoable commands of its own.
    undo.flushOwnedBy(&plugin);

    notifyUnloaded(plugin);
    takeBackLeftovers(plugin);
    takeDownUi(plugin);

    record->object->plugin = nullptr; // handles the plug-in kept now refer to nothing
    if (dlclose(plugin.handle) != 0) {
        const char* why = dlerror();
        messages::warning("unloadPlugin: closing " + inQuotes(plugin.path) + ": " + (why ? why : "unknown error"));
    }
    eraseRecord(record);
    return {};
}

void unloadAll()
{
    const std::vector<Plugin*> plugins = loaded();
    for (auto it = plugins.rbegin(); it != plugins.rend(); ++it) {
        // One plug-in's uninitializePlugin may have unloaded another.
        if (!isLoaded(*it)) continue;
        std::string error = unload(**it, true);
        // Only the plug-in's own running code refuses a forced unload; the rest go on.
        if (!error.empty()) messages::error(error);
    }
}

Plugin* find(std::string_view name)
{
    for (auto& r : g_records)
        if (r->plugin->name == name) return r->plugin.get();
    return nullptr;
}

std::vector<Plugin*> loaded()
{
    std::vector<Plugin*> out;
    for (auto& r : g_records) out.push_back(r->plugin.get());
    return out;
}

bool isLoaded(const Plugin* plugin) { return plugin && recordOf(plugin); }

bool initializing(const Plugin* plugin)
{
    const Record* record = recordOf(plugin);
    return record && record->initializing;
}

void addSearchFolder(std::string folder) { g_folders.push_back(std::move(folder)); }
void clearSearchFolders() { g_folders.clear(); }
std::vector<std::string> searchFolders() { return searchPath(); }

CodeScope::CodeScope(const Plugin* plugin) : m_plugin(plugin)
{
    if (Record* record = recordOf(plugin)) ++record->running;
}

CodeScope::~CodeScope()
{
    if (Record* record = recordOf(m_plugin)) --record->running;
}

const Plugin* pluginOwningAddress(const void* address)
{
    link_map* module = moduleOf(address);
    if (!module) return nullptr;
    for (auto& r : g_records)
        if (r->module == module) return r->plugin.get();
    return nullptr;
}

Plugin* pluginInInitialization() { return g_inEntryPoint.empty() ? nullptr : g_inEntryPoint.back(); }

} // namespace dvhost::plugins
