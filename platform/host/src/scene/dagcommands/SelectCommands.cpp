// The rows select and ls.
//
// select [-r | -add | -af | -d | -tgl | -cl] [-all | OBJECT...]
//   Replaces (the default), adds to (-add; -af puts the new items first),
//   removes from (-d) or toggles (-tgl) the active selection with the named
//   objects and components; -cl clears it. -all names every node the user
//   made that has no parent but the world (DAG nodes) or no place in the DAG
//   at all, in creation order: what a user could delete. With no objects the mode applies to an
//   empty list: a replace clears, the others change nothing. Every name is checked
//   first: one that matches nothing is an error and the selection stays as it was.
//   Undoable.
//
// ls [-sl | -os] [-o] [-type TYPE]... [-long] [-flatten] [-dag] [-transforms] [-shapes] [NAME...]
//   Names of nodes in creation order, or of the selected items (-sl, and -os:
//   the active list keeps the order things were selected in; components as
//   "curve1.cv[0:3]", one per element with -flatten; -o names the objects
//   alone, each once). NAME (a name, path or
//   pattern with * and ?) keeps what matches it; a component name lists that
//   component. -type keeps nodes of the type or derived from it, -dag DAG nodes,
//   -transforms transforms, -shapes shapes; -long shows full paths.
#include <algorithm>

#include <maya/MItSelectionList.h>

#include "api/HandleAccess.h"
#include "core/Init.h"
#include "mel/MelError.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/Scene.h"
#include "scene/dag/DagAccess.h"
#include "scene/dagcommands/DagCommandArgs.h"
#include "scene/undo/DagUndo.h"
#include "scene/geometry/Component.h"
#include "scene/selection/ActiveSelection.h"
#include "scene/selection/NamePattern.h"
#include "scene/selection/SelectionNames.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

void selectCommand(CommandCall& call)
{
    const char* modes[] = {"replace", "add", "addFirst", "deselect", "toggle", "clear"};
    int given = 0;
    for (const char* m : modes) given += call.has(m) ? 1 : 0;
    if (given > 1) throw MelError("select: give only one of -r, -add, -af, -d, -tgl and -cl");
    std::vector<std::string> names = wordsFrom(call, 0);
    if (call.has("clear") && !names.empty()) throw MelError("select: -cl takes no objects");
    if (call.has("all")) {
        if (!names.empty() || call.has("clear")) throw MelError("select: -all takes no objects and no -cl");
        for (const NodePtr& node : Scene::instance().nodes())
            if (node->alive() && !node->isDefault() && !node->isWorld() &&
                (!node->isDag() || (node->parent() && node->parent()->isWorld())))
                names.push_back(node->isDag() ? node->fullPathName() : node->name());
    }

    MSelectionList named;
    for (const std::string& name : names) {
        std::string error;
        if (!addByName(named, name, error)) throw MelError(error);
    }
    MGlobal::ListAdjustment mode = MGlobal::kReplaceList;
    if (call.has("add")) mode = MGlobal::kAddToList;
    else if (call.has("addFirst")) mode = MGlobal::kAddToHeadOfList;
    else if (call.has("deselect")) mode = MGlobal::kRemoveFromList;
    else if (call.has("toggle")) mode = MGlobal::kXORWithList;

    // Anything but a replace: in place, and the undo keeps only what changed.
    if (SelectionEdit edit; editSelectionInPlace(named, mode, &edit)) {
        if (edit.changed()) call.recordUndo(std::make_unique<SelectionEditUndo>(std::move(edit)));
        return;
    }
    // Replaced: the undo keeps both lists, copies that share their items.
    const MSelectionList before = activeSelection();
    if (setActiveSelection(named)) call.recordUndo(std::make_unique<SelectionUndo>(before, named));
}

struct Entry {
    Node* node;
    ComponentPtr component; // null: the whole node
};

bool keptByFilters(const CommandCall& call, const Node& node)
{
    if (call.has("dag") && !node.isDag()) return false;
    if (call.has("transforms") && !node.type().hasFn(MFn::kTransform)) return false;
    if (call.has("shapes") && !node.type().hasFn(MFn::kShape)) return false;
    const int types = call.count("type");
    if (types == 0) return true;
    for (int i = 0; i < types; ++i)
        if (node.type().isA(call.flag("type", i)[0].asString())) return true;
    return false;
}

bool matchesName(const Node& node, const std::string& name)
{
    if (isPattern(name)) return matchesPattern(name, node.name());
    return Scene::instance().find(name) == &node;
}

void appendNames(const CommandCall& call, const Entry& entry, std::vector<std::string>& out)
{
    const bool full = call.has("long");
    if (call.has("objectsOnly")) {
        std::string name = full && entry.node->isDag() ? entry.node->fullPathName() : entry.node->name();
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
        return;
    }
    if (!entry.component) {
        out.push_back(full && entry.node->isDag() ? entry.node->fullPathName() : entry.node->name());
        return;
    }
    std::string owner = componentOwnerName(*entry.node);
    if (full) owner = Scene::instance().find(owner)->fullPathName();
    const std::vector<std::string> suffixes =
        call.has("flatten") ? flatComponentSuffixes(*entry.component) : componentSuffixes(*entry.component);
    for (const std::string& suffix : suffixes) out.push_back(owner + suffix);
}

std::vector<Entry> entriesOf(const MSelectionList& list)
{
    std::vector<Entry> entries;
    for (MItSelectionList it(list); !it.isDone(); it.next()) {
        MObject depend;
        MDagPath path;
        MObject component;
        it.getDependNode(depend);
        it.getDagPath(path, component);
        if (Node* node = nodeOf(depend))
            entries.push_back({node, std::dynamic_pointer_cast<Component>(dvhost::objectOf(component))});
    }
    return entries;
}

void lsCommand(CommandCall& call)
{
    for (int i = 0; i < call.count("type"); ++i) {
        const std::string type = call.flag("type", i)[0].asString();
        if (!TypeRegistry::instance().find(type)) throw MelError("ls: Unknown object type: " + type);
    }
    const std::vector<std::string> names = wordsFrom(call, 0);
    std::vector<Entry> entries;
    if (call.has("selection") || call.has("orderedSelection")) {
        entries = entriesOf(activeSelection());
        if (!names.empty())
            std::erase_if(entries, [&](const Entry& e) {
                for (const std::string& name : names)
                    if (matchesName(*e.node, name)) return false;
                return true;
            });
    } else if (names.empty()) {
        for (const NodePtr& node : Scene::instance().nodes())
            if (node->alive()) entries.push_back({node.get(), nullptr});
    } else {
        MSelectionList named;
        for (const std::string& name : names) {
            std::string error;
            addByName(named, name, error); // ls lists what exists; a name that matches nothing adds nothing
        }
        entries = entriesOf(named);
    }
    std::vector<std::string> out;
    for (const Entry& entry : entries)
        if (keptByFilters(call, *entry.node)) appendNames(call, entry, out);
    call.result = mel::Value(std::move(out));
}

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "select",
               .usage = "select [-r | -add | -af | -d | -tgl | -cl] [-all | OBJECT...]",
               .flags = {{"r", "replace", {}},
                         {"add", "add", {}},
                         {"af", "addFirst", {}},
                         {"d", "deselect", {}},
                         {"tgl", "toggle", {}},
                         {"cl", "clear", {}},
                         {"all", "all", {}},
                         {"ne", "noExpand", {}}},
               .handler = selectCommand,
               .undoable = true});
    table.add({.name = "ls",
               .usage = "ls [-sl | -os] [-o] [-type TYPE]... [-long] [-flatten] [-dag] [-transforms] [-shapes] [NAME...]",
               .flags = {{"sl", "selection", {}},
                         {"os", "orderedSelection", {}},
                         {"o", "objectsOnly", {}},
                         {"typ", "type", {ArgType::String}, true},
                         {"l", "long", {}},
                         {"fl", "flatten", {}},
                         {"dag", "dag", {}},
                         {"tr", "transforms", {}},
                         {"s", "shapes", {}}},
               .handler = lsCommand});
});

} // namespace
} // namespace dvhost::scene
