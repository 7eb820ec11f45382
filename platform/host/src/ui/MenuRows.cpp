// MEL rows of the headless menus: menu and menuItem.
#include <algorithm>
#include <cctype>
#include <string>

#include "core/Init.h"
#include "mel/Command.h"
#include "mel/MelError.h"
#include "ui/Menus.h"

namespace dvhost::ui {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// UI names are MEL identifiers: a letter or underscore, then letters, digits and underscores.
bool isUiName(const std::string& name)
{
    // The cast to unsigned char is needed because isalpha and isalnum are undefined for negative
    // char values.
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// An empty result means no name was given; an empty string as argument counts the same.
std::string givenName(const CommandCall& call) { return call.args.empty() ? std::string() : call.args[0].asString(); }

// For the modes that act on something existing; mode is only the flag text put into the error.
std::string requireName(const CommandCall& call, const char* mode)
{
    std::string name = givenName(call);
    if (name.empty()) throw MelError(call.name + ": " + mode + " needs the name of the " +
                                     (call.name == "menu" ? "menu" : "menu item"));
    return name;
}

// The name of a new menu or item: the one given (free and well formed) or the next free "<prefix>N".
std::string newName(const CommandCall& call, const std::string& prefix)
{
    std::string name = givenName(call);
    MenuState& state = MenuState::instance();
    // Only a generated name skips the two checks below, so freeName has to return one that is
    // valid and unused.
    if (name.empty()) return state.freeName(prefix);
    if (!isUiName(name)) throw MelError(call.name + ": " + inQuotes(name) + " is not a valid name");
    if (state.nameTaken(name)) throw MelError(call.name + ": an object named " + inQuotes(name) + " already exists");
    return name;
}

// The flag asked for in query mode: the first one given other than -query.
std::string queried(const CommandCall& call)
{
    // Flags are taken in the order of call.flags and only the first counts, so a second queried
    // flag is ignored. An empty result, when -query stands alone, ends in the caller's "needs one
    // of" error.
    for (const mel::ParsedFlag& flag : call.flags)
        if (flag.spec->longName != "query") return flag.spec->longName;
    return {};
}

// Stops at the first listed flag that was given. Callers run it before they change a menu or item,
// so a refused call leaves them as they were.
void refuseFlags(const CommandCall& call, std::initializer_list<const char*> flags, const char* why)
{
    for (const char* flag : flags)
        if (call.has(flag)) throw MelError(call.name + ": -" + flag + " " + why);
}

// Returns a reference into the shared menu state, so edits through it take effect at once.
Menu& existingMenu(const std::string& name)
{
    Menu* menu = MenuState::instance().findMenu(name);
    if (!menu) throw MelError("menu: no menu named " + inQuotes(name));
    return *menu;
}

MenuItem& existingItem(const std::string& name)
{
    MenuItem* item = MenuState::instance().findItem(name);
    if (!item) throw MelError("menuItem: no menu item named " + inQuotes(name));
    return *item;
}

// Both read the flag's first value without a test, so callers check has() first.
std::string stringFlag(const CommandCall& call, const char* flag) { return call.flag(flag)[0].asString(); }
bool boolFlag(const CommandCall& call, const char* flag) { return call.flag(flag)[0].asBool(); }

// The modes are tested in the order -exists, -query, -edit, creation, and the first that matches
// wins: a call with both -query and -edit only queries.
void menuCommand(CommandCall& call)
{
    MenuState& state = MenuState::instance();
    if (call.has("exists")) {
        // An unknown name is an answer here, not an error; only a missing name throws.
        call.result = state.findMenu(requireName(call, "-exists")) != nullptr;
        return;
    }
    if (call.query()) {
        Menu& menu = existingMenu(requireName(call, "-query"));
        // The branches give the result different types: text for the label and parent, a list for
        // the items.
        const std::string which = queried(call);
        if (which == "label") call.result = menu.label;
        else if (which == "itemArray") call.result = menu.items;
        else if (which == "parent") call.result = menu.parent;
        else throw MelError("menu: -query needs one of -label, -itemArray, -parent");
        return;
    }
    // Queries have returned by now, so -itemArray can only come from an edit or a creation.
    refuseFlags(call, {"itemArray"}, "is only for -query");
    if (call.edit()) {
        Menu& menu = existingMenu(requireName(call, "-edit"));
        // Checked before the label is set, so a call that also gives -parent changes nothing.
        refuseFlags(call, {"parent"}, "cannot be edited");
        if (call.has("label")) menu.label = stringFlag(call, "label");
        if (call.has("deleteAllItems")) state.removeItems(menu);
        call.result = menu.name;
        return;
    }
    refuseFlags(call, {"deleteAllItems"}, "is only for -edit");
    // Built as a local and handed over last, so a refused name adds no menu.
    Menu menu;
    menu.name = newName(call, "menu");
    if (call.has("label")) menu.label = stringFlag(call, "label");
    // The parent is stored as given, without a lookup, unlike the parent menu of a menu item.
    if (call.has("parent")) menu.parent = stringFlag(call, "parent");
    call.result = state.addMenu(std::move(menu)).name;
}

// Applies the settable flags given to an item (creation and -edit share them).
void applyItemFlags(const CommandCall& call, MenuItem& item)
{
    // Flags that are not given leave their fields alone, which lets -edit change one property and
    // keep the rest.
    if (call.has("label")) item.label = stringFlag(call, "label");
    if (call.has("command")) item.command = stringFlag(call, "command");
    if (call.has("checkBox")) {
        // Giving the flag at all makes the item a check box, and its value only sets the state:
        // -checkBox off gives an unchecked box. No flag here turns the box off again.
        item.checkBox = true;
        item.checked = boolFlag(call, "checkBox");
    }
    if (call.has("divider")) item.divider = boolFlag(call, "divider");
    if (call.has("enable")) item.enabled = boolFlag(call, "enable");
}

// Follows the same mode order as menuCommand, but creation must also find a menu for the item.
void menuItemCommand(CommandCall& call)
{
    MenuState& state = MenuState::instance();
    if (call.has("exists")) {
        call.result = state.findItem(requireName(call, "-exists")) != nullptr;
        return;
    }
    if (call.query()) {
        MenuItem& item = existingItem(requireName(call, "-query"));
        const std::string which = queried(call);
        if (which == "label") call.result = item.label;
        else if (which == "checkBox") call.result = item.checked;
        else if (which == "command") call.result = item.command;
        else if (which == "divider") call.result = item.divider;
        else if (which == "enable") call.result = item.enabled;
        else if (which == "parent") call.result = item.menu;
        else throw MelError("menuItem: -query needs one of -label, -checkBox, -command, -divider, -enable, -parent");
        return;
    }
    if (call.edit()) {
        MenuItem& item = existingItem(requireName(call, "-edit"));
        // Refused before applyItemFlags runs, so an edit with -parent applies none of its other
        // flags.
        refuseFlags(call, {"parent"}, "cannot be edited");
        applyItemFlags(call, item);
        call.result = item.name;
        return;
    }
    MenuItem item;
    // A named parent must exist and takes precedence over the current menu. Without one the item
    // goes to the current menu, and having neither is an error.
    if (call.has("parent")) {
        const std::string parent = stringFlag(call, "parent");
        if (!state.findMenu(parent)) throw MelError("menuItem: no menu named " + inQuotes(parent));
        item.menu = parent;
    } else if (Menu* current = state.currentMenu()) {
        item.menu = current->name;
    } else {
        throw MelError("menuItem: there is no menu to add the item to (make one with `menu`, or give -parent)");
    }
    // The item is still a local here, so a bad or taken name throws before the state receives it.
    item.name = newName(call, "menuItem");
    applyItemFlags(call, item);
    call.result = state.addItem(std::move(item)).name;
}

// deleteUI [-menu | -menuItem] NAME...: every name must exist (nothing is
// removed otherwise); -menu / -menuItem say which kind the names must be.
void deleteUiCommand(CommandCall& call)
{
    // Works in two passes, checking each name before the first removal. With names A and B where B
    // is unknown, A stays.
    MenuState& state = MenuState::instance();
    const std::vector<std::string> names = call.stringArgs();
    if (names.empty()) throw MelError("deleteUI: no name given");
    for (const std::string& name : names) {
        // Both kinds are looked up even when a flag is given, so the error can tell an unknown
        // name from one of the wrong kind.
        const bool isMenu = state.findMenu(name) != nullptr;
        const bool isItem = state.findItem(name) != nullptr;
        if (!isMenu && !isItem) throw MelError("deleteUI: no menu or menu item named " + inQuotes(name));
        if (call.has("menu") && !isMenu) throw MelError("deleteUI: " + inQuotes(name) + " is not a menu");
        if (call.has("menuItem") && !isItem) throw MelError("deleteUI: " + inQuotes(name) + " is not a menu item");
    }
    // A name given twice passes the checks both times and reaches remove twice.
    for (const std::string& name : names) state.remove(name);
}

// A static object whose construction hands the function to the Commands init stage, so no other
// code has to call into this one to register the commands.
const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    // Each flag has a short name, a long name and its value types; an empty list means it takes no
    // value. The handlers look flags up by long name, so renaming one here means changing the
    // handler too.
    table.add({.name = "deleteUI",
               .usage = "deleteUI [-menu | -menuItem] NAME...",
               .flags = {{"m", "menu", {}}, {"mi", "menuItem", {}}},
               .minArgs = 1,
               .handler = deleteUiCommand});
    // maxArgs of 1 is why the handler reads only the first argument as the name. No minimum is
    // set, as creation may leave the name out.
    table.add({.name = "menu",
               .usage = "menu [-label TEXT] [-parent WINDOW] [NAME]  |  menu -e [-label TEXT] [-deleteAllItems] NAME  |  "
                        "menu -q (-label|-itemArray|-parent) NAME  |  menu -exists NAME",
               .flags = {{"l", "label", {ArgType::String}},
                         {"p", "parent", {ArgType::String}},
                         {"dai", "deleteAllItems", {}},
                         {"ia", "itemArray", {}},
                         {"e", "edit", {}},
                         {"q", "query", {}},
                         {"ex", "exists", {}}},
               .maxArgs = 1,
               .handler = menuCommand});
    // -checkBox, -divider and -enable are declared as Bool to match boolFlag; the other flags with
    // a value are strings read by stringFlag.
    table.add({.name = "menuItem",
               .usage = "menuItem [-label TEXT] [-checkBox BOOL] [-command MEL] [-divider BOOL] [-enable BOOL] "
                        "[-parent MENU] [NAME]  |  menuItem -e ... NAME  |  menuItem -q FLAG NAME  |  menuItem -exists NAME",
               .flags = {{"l", "label", {ArgType::String}},
                         {"cb", "checkBox", {ArgType::Bool}},
                         {"c", "command", {ArgType::String}},
                         {"d", "divider", {ArgType::Bool}},
                         {"en", "enable", {ArgType::Bool}},
                         {"p", "parent", {ArgType::String}},
                         {"e", "edit", {}},
                         {"q", "query", {}},
                         {"ex", "exists", {}}},
               .maxArgs = 1,
               .handler = menuItemCommand});
});

} // namespace
} // namespace dvhost::ui
