// MEL rows of the plug-in registry: loadPlugin, unloadPlugin, pluginInfo.
#include <filesystem>
#include <string>
#include <vector>

#include "core/Init.h"
#include "mel/Command.h"
#include "mel/MelError.h"
#include "plugins/PluginRegistry.h"

namespace dvhost::plugins {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Serves both loadPlugin -list and pluginInfo -listPlugins, so the two give the same names in load
// order.
std::vector<std::string> loadedNames()
{
    std::vector<std::string> names;
    for (const Plugin* plugin : loaded()) names.push_back(plugin->name);
    return names;
}

// Plug-ins are known by name; a file name or path given instead names its stem.
std::string pluginName(const std::string& word)
{
    // "/tmp/foo.so" and "foo.so" both give "foo", while "foo" passes unchanged. Only the last
    // extension goes, so "a.b.so" gives "a.b". loadPlugin does not use this, because load takes
    // the path itself.
    if (word.find('/') != std::string::npos || word.ends_with(".so")) return std::filesystem::path(word).stem().string();
    return word;
}

// Loads the words in order and stops at the first failure by throwing; plug-ins loaded by earlier
// words stay loaded, and no result is set.
void loadPluginCommand(CommandCall& call)
{
    if (call.query()) {
        if (!call.has("list")) throw MelError("loadPlugin: -query needs -list");
        call.result = loadedNames();
        return;
    }
    // Checked here rather than with minArgs in the table, because the -query -list form takes no
    // words.
    if (call.args.empty()) throw MelError("loadPlugin: no plug-in name given; usage: loadPlugin NAME|PATH...");
    std::vector<std::string> names;
    for (const mel::Value& arg : call.args) {
        LoadResult outcome = load(arg.asString());
        // Loading twice is no failure: it only warns, and the name still goes into the result.
        if (outcome.alreadyLoaded) {
            mel::warn("loadPlugin: plug-in " + inQuotes(outcome.plugin->name) + " is already loaded");
        } else if (!outcome.error.empty()) {
            // This also covers a plug-in whose own initializer failed, so the error does not prove
            // that nothing was loaded.
            throw MelError(outcome.error);
        }
        names.push_back(outcome.plugin->name);
    }
    call.result = names;
}

// Unloads one word at a time; a throw leaves the earlier ones unloaded and the later ones
// untouched.
void unloadPluginCommand(CommandCall& call)
{
    const bool force = call.has("force");
    std::vector<std::string> names;
    for (const mel::Value& arg : call.args) {
        const std::string name = pluginName(arg.asString());
        Plugin* plugin = find(name);
        if (!plugin) throw MelError("unloadPlugin: plug-in " + inQuotes(name) + " is not loaded");
        std::string error = unload(*plugin, force);
        if (!error.empty()) throw MelError(error);
        // The local copy of the name is used because plugin must not be read once unload has
        // succeeded.
        names.push_back(name);
    }
    call.result = names;
}

// Query flags of pluginInfo, by long name, in the order they are listed in the usage.
const char* const kQueries[] = {"listPlugins", "loaded",  "vendor",  "version",
                                "path",        "command", "dependNode", "apiVersion", "requiredApiVersion"};

// Settles on exactly one query flag, checks the argument count that flag needs, then reads the
// matching field of the plug-in.
void pluginInfoCommand(CommandCall& call)
{
    std::string which;
    for (const char* query : kQueries) {
        if (!call.has(query)) continue;
        // Both flags are named in table order, not as typed: -version -vendor reports "-vendor and
        // -version".
        if (!which.empty()) throw MelError("pluginInfo: give one query flag at a time (-" + which + " and -" + query + ")");
        which = query;
    }
    if (!call.query() || which.empty())
        throw MelError("pluginInfo: use -query with one of -listPlugins, -loaded, -vendor, -version, -path, "
                       "-command, -dependNode, -apiVersion, -requiredApiVersion");
    if (which == "listPlugins") {
        if (!call.args.empty()) throw MelError("pluginInfo: -listPlugins takes no plug-in name");
        call.result = loadedNames();
        return;
    }
    if (call.args.size() != 1) throw MelError("pluginInfo: -" + which + " needs one plug-in name");
    const std::string name = pluginName(call.args[0].asString());
    const Plugin* plugin = find(name);
    // Answered before the null check below, since for this query a missing plug-in is a valid
    // answer (false) and not an error.
    if (which == "loaded") {
        call.result = plugin != nullptr;
        return;
    }
    if (!plugin) throw MelError("pluginInfo: plug-in " + inQuotes(name) + " is not loaded");
    if (which == "vendor") call.result = plugin->vendor;
    else if (which == "version") call.result = plugin->version;
    else if (which == "path") call.result = plugin->path;
    else if (which == "command") call.result = plugin->commands;
    else if (which == "dependNode") call.result = plugin->nodeTypes;
    else if (which == "apiVersion") call.result = plugin->apiVersion;
    else call.result = plugin->requiredApiVersion;
}

// The long flag names given here are the ones the handlers ask has() for, and pluginInfo's must
// also match kQueries; a rename has to be made in both places.
const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "loadPlugin",
               .usage = "loadPlugin NAME|PATH...  |  loadPlugin -q -list",
               .flags = {{"q", "query", {}}, {"l", "list", {}}},
               .handler = loadPluginCommand});
    table.add({.name = "unloadPlugin",
               .usage = "unloadPlugin [-f] NAME...",
               .flags = {{"f", "force", {}}},
               .minArgs = 1,
               .handler = unloadPluginCommand});
    // One word is the upper limit for every form; the handler narrows it to none for -listPlugins
    // and exactly one for the rest.
    table.add({.name = "pluginInfo",
               .usage = "pluginInfo -q -listPlugins | pluginInfo -q (-loaded|-vendor|-version|-path|-command|"
                        "-dependNode|-apiVersion|-requiredApiVersion) NAME",
               .flags = {{"q", "query", {}},
                         {"ls", "listPlugins", {}},
                         {"l", "loaded", {}},
                         {"vd", "vendor", {}},
                         {"v", "version", {}},
                         {"p", "path", {}},
                         {"c", "command", {}},
                         {"dn", "dependNode", {}},
                         {"av", "apiVersion", {}},
                         {"rav", "requiredApiVersion", {}}},
               .maxArgs = 1,
               .handler = pluginInfoCommand});
});

} // namespace
} // namespace dvhost::plugins
