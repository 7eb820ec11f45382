// MFnPlugin: identity and command registration (node types register with the scene).
#include <maya/MFnPlugin.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "core/Messages.h"
#include "mel/Command.h"
#include "plugins/FailRegistration.h"
#include "plugins/PluginCode.h"
#include "plugins/PluginCommand.h"
#include "plugins/PluginRegistry.h"

namespace {

using dvhost::Plugin;

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// A MEL command name: a letter or underscore, then letters, digits and underscores.
bool isCommandName(const std::string& name)
{
    // The empty test must come before name[0] is read. The casts matter because isalpha and
    // isalnum are undefined for negative values, which a plain char can hold for non-ASCII text.
    // "_my2" passes, "2my" and "my-cmd" do not.
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The function set's plug-in while it is loaded; reports and answers null otherwise.
Plugin* livePlugin(Plugin* plugin, const char* entry)
{
    // A function set can outlive the load of its plug-in, so the pointer is checked against the
    // loaded plug-ins before any member is read through it.
    if (plugin && dvhost::plugins::isLoaded(plugin)) return plugin;
    dvhost::messages::error(std::string(entry) + ": the function set is not attached to a loaded plug-in");
    return nullptr;
}

// One identity text of the function set's plug-in; empty (kFailure) when it is not loaded.
MString identity(Plugin* attached, const char* entry, std::string Plugin::*field, MStatus* status)
{
    // The pointer to member lets the four identity getters share this one check and differ only in
    // the field they name.
    Plugin* plugin = livePlugin(attached, entry);
    dvSetStatus(status, plugin ? MStatus::kSuccess : MStatus::kFailure);
    return plugin ? MString(plugin->*field) : MString();
}

} // namespace

MFnPlugin::MFnPlugin(MObject& obj, const char* vendor, const char* version, const char* requiredApiVersion,
                     MStatus* status)
    : MFnPlugin(std::as_const(obj), vendor, version, requiredApiVersion, status)
{
}

MFnPlugin::MFnPlugin(const MObject& obj, const char* vendor, const char* version, const char* requiredApiVersion,
                     MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnPlugin::MFnPlugin", status, );
    auto* object = dvhost::objectAs<dvhost::PluginObject>(dvhost::objectOf(obj));
    // m_plugin is assigned only after this test passes, so a function set built on a wrong handle
    // never refers to that handle's plug-in.
    if (!object || !dvhost::plugins::isLoaded(object->plugin)) {
        dvhost::messages::error("MFnPlugin: the object is not the handle of a loaded plug-in");
        dvSetStatus(status, MStatus::kInvalidParameter);
        return;
    }
    m_plugin = object->plugin;
    // Only the identity given while initializePlugin runs is kept; the one given
    // at unload (usually "Unknown") must not overwrite it.
    m_loading = dvhost::plugins::initializing(m_plugin);
    if (m_loading) {
        m_plugin->vendor = vendor ? vendor : "Unknown";
        m_plugin->version = version ? version : "Unknown";
        m_plugin->requiredApiVersion = requiredApiVersion ? requiredApiVersion : "Any";
    }
    dvSetStatus(status, MStatus::kSuccess);
}

MFnPlugin::~MFnPlugin() = default;

MString MFnPlugin::vendor(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnPlugin::vendor", status, MString());
    return identity(m_plugin, "MFnPlugin::vendor", &Plugin::vendor, status);
}

MString MFnPlugin::version(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnPlugin::version", status, MString());
    return identity(m_plugin, "MFnPlugin::version", &Plugin::version, status);
}

MString MFnPlugin::name(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnPlugin::name", status, MString());
    return identity(m_plugin, "MFnPlugin::name", &Plugin::name, status);
}

MString MFnPlugin::loadPath(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnPlugin::loadPath", status, MString());
    // The load path is the plug-in's path field; the other getters use fields of their own name.
    return identity(m_plugin, "MFnPlugin::loadPath", &Plugin::path, status);
}

MStatus MFnPlugin::registerUI(const MString& creationProc, const MString& deletionProc)
{
    DV_MAIN_THREAD_ONLY("MFnPlugin::registerUI", MStatus::kFailure);
    Plugin* plugin = livePlugin(m_plugin, "MFnPlugin::registerUI");
    if (!plugin) return MStatus::kFailure;
    // m_loading was set by the constructor, so a function set made during unload is refused here.
    // The other registration calls do not look at it.
    if (!m_loading) {
        dvhost::messages::error("registerUI: only while initializePlugin runs");
        return MStatus::kFailure;
    }
    // Only the procedure names are stored; nothing is run at this point.
    plugin->uiCreate = creationProc.str();
    plugin->uiDelete = deletionProc.str();
    return MStatus::kSuccess;
}

// Adds a plug-in command to the MEL command table and notes its name on the plug-in. Cheap checks
// of name, creator and duplicates come first, then the plug-in's syntax function runs, and the
// table is changed last, so a failure at any step leaves both table and list unchanged.
MStatus MFnPlugin::registerCommand(const MString& commandName, MCreatorFunction creator,
                                   MCreateSyntaxFunction createSyntax)
{
    DV_MAIN_THREAD_ONLY("MFnPlugin::registerCommand", MStatus::kFailure);
    Plugin* plugin = livePlugin(m_plugin, "MFnPlugin::registerCommand");
    if (!plugin) return MStatus::kFailure;
    const std::string name = commandName.str();
    if (!isCommandName(name)) {
        dvhost::messages::error("registerCommand: " + inQuotes(name) + " is not a valid command name");
        return MStatus::kInvalidParameter;
    }
    if (!creator) {
        dvhost::messages::error("registerCommand: " + inQuotes(name) + " has no creator");
        return MStatus::kInvalidParameter;
    }
    // Can make the registration fail on request; it sits ahead of every change, so nothing has to
    // be undone.
    if (dvhost::plugins::registrationShouldFail("registerCommand", name)) return MStatus::kFailure;
    auto& table = dvhost::mel::CommandTable::instance();
    // Looked up before the syntax function is called, so a name already taken costs no run of
    // plug-in code.
    if (table.find(name)) {
        dvhost::messages::error("registerCommand: a command named " + inQuotes(name) + " already exists");
        return MStatus::kFailure;
    }

    // Stays empty when no syntax function was given, which keeps "no syntax" distinct from a
    // syntax without flags.
    std::optional<MSyntax> syntax;
    if (createSyntax) {
        // Plug-in code runs inside failureOf, which turns a failure into text; empty text means
        // success. The syntax function has no status of its own, so the lambda reports success
        // once it has returned.
        const std::string failure = dvhost::plugins::failureOf([&] {
            syntax = createSyntax();
            return MStatus(MStatus::kSuccess);
        });
        if (!failure.empty()) {
            dvhost::messages::error("registerCommand: the syntax function of " + inQuotes(name) + " failed: " + failure);
            return MStatus::kFailure;
        }
    }
    // The result is tested although find came up empty above: the syntax function is plug-in code
    // that ran in between, and it could have registered the same name.
    if (!table.add(dvhost::plugins::pluginCommandRow(*plugin, name, creator, std::move(syntax)))) {
        dvhost::messages::error("registerCommand: a command named " + inQuotes(name) + " already exists");
        return MStatus::kFailure;
    }
    // Recorded only after the table took the row, because deregisterCommand requires the name to
    // be in both places.
    plugin->commands.push_back(name);
    return MStatus::kSuccess;
}

MStatus MFnPlugin::deregisterCommand(const MString& commandName)
{
    DV_MAIN_THREAD_ONLY("MFnPlugin::deregisterCommand", MStatus::kFailure);
    Plugin* plugin = livePlugin(m_plugin, "MFnPlugin::deregisterCommand");
    if (!plugin) return MStatus::kFailure;
    const std::string name = commandName.str();
    if (dvhost::plugins::registrationShouldFail("deregisterCommand", name)) return MStatus::kFailure;
    auto& table = dvhost::mel::CommandTable::instance();
    const dvhost::mel::CommandSpec* row = table.find(name);
    auto mine = std::find(plugin->commands.begin(), plugin->commands.end(), name);
    // Three things must agree: the plug-in's own list, the table, and the row's owner. This keeps
    // one plug-in from removing a built-in command or one that belongs to another plug-in.
    if (mine == plugin->commands.end() || !row || row->owner != plugin) {
        dvhost::messages::error("deregisterCommand: " + inQuotes(name) + " is not a command of plug-in " +
                                inQuotes(plugin->name));
        return MStatus::kFailure;
    }
    // A command can be in the middle of a call when this is reached, for instance if its own code
    // leads to the unload. Its row has to stay until that call ends.
    if (dvhost::plugins::pluginCommandRunning(name)) {
        dvhost::messages::error("deregisterCommand: " + inQuotes(name) + " is running and cannot be removed now");
        return MStatus::kFailure;
    }
    // row pointed into the table and must not be used after this. Table and list are changed
    // together so that they keep naming the same commands.
    table.remove(name);
    plugin->commands.erase(mine);
    return MStatus::kSuccess;
}
