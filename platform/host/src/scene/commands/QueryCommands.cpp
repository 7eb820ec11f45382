// MEL rows for looking around a scene: objExists, nodeType, listAttr,
// listRelatives. None changes anything.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Init.h"
#include "mel/Command.h"
#include "scene/values/Attribute.h"
#include "scene/nodes/Node.h"
#include "scene/nodes/NodeType.h"
#include "scene/graph/PlugPath.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;

// objExists NAME: 1 for a node or a plug ("node.attribute") of that name, else 0.
void objExistsCommand(CommandCall& call)
{
    const std::string name = call.args[0].asString();
    bool exists = Scene::instance().find(name) != nullptr;
    if (!exists && name.find('.') != std::string::npos) {
        try {
            resolveSinglePlugName(name);
            exists = true;
        } catch (const SceneError&) {
        }
    }
    call.result = exists ? 1 : 0;
}

// nodeType NAME: the type of the node (or of the node of a plug).
void nodeTypeCommand(CommandCall& call)
{
    guarded(call, [&] {
        const std::string name = call.args[0].asString();
        const std::string node = name.substr(0, name.find('.'));
        call.result = namedNode(node).type().name();
    });
}

void addAttributeNames(const Attribute& attribute, std::vector<std::string>& names)
{
    if (std::find(names.begin(), names.end(), attribute.longName()) == names.end())
        names.push_back(attribute.longName());
    for (const auto& child : attribute.children()) addAttributeNames(*child, names);
}

// listAttr [-ud] NODE: the long names of the node's attributes, each compound
// followed by its children, in the type's order, then those addAttr added to
// the node; with -ud only the latter.
void listAttrCommand(CommandCall& call)
{
    guarded(call, [&] {
        std::vector<std::string> names;
        const Node& node = namedNode(call.args[0].asString());
        const bool userDefined = call.has("userDefined");
        for (const Attribute* attribute : node.attributes())
            if (!attribute->parent() && (!userDefined || node.isDynamic(*attribute))) addAttributeNames(*attribute, names);
        call.result = names;
    });
}

bool isShape(const Node& node) { return node.hasFn(MFn::kShape); }

void addDescendants(const Node& node, std::vector<const Node*>& out)
{
    for (const Node* child : node.children()) {
        out.push_back(child);
        addDescendants(*child, out);
    }
}

// listRelatives [-c | -p | -ad] [-s] [-f] NODE: the children (the default),
// the parent or every descendant of a DAG node; -s keeps only shapes.
void listRelativesCommand(CommandCall& call)
{
    guarded(call, [&] {
        const Node& node = namedNode(call.args[0].asString());
        if (!node.isDag()) throw SceneError("\"" + node.name() + "\" is not a DAG node");
        std::vector<const Node*> found;
        if (call.has("parent")) {
            if (node.parent() && !node.parent()->isWorld()) found.push_back(node.parent());
        } else if (call.has("allDescendents")) {
            addDescendants(node, found);
        } else {
            found.assign(node.children().begin(), node.children().end());
        }
        std::vector<std::string> names;
        for (const Node* relative : found)
            if (!call.has("shapes") || isShape(*relative))
                names.push_back(call.has("fullPath") ? relative->fullPathName() : relative->name());
        call.result = names;
    });
}

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "objExists", .usage = "objExists NAME", .flags = {}, .minArgs = 1, .maxArgs = 1,
               .handler = objExistsCommand});
    table.add({.name = "nodeType", .usage = "nodeType NAME", .flags = {}, .minArgs = 1, .maxArgs = 1,
               .handler = nodeTypeCommand});
    table.add({.name = "listAttr", .usage = "listAttr [-ud] NODE", .flags = {{"ud", "userDefined", {}}}, .minArgs = 1, .maxArgs = 1,
               .handler = listAttrCommand});
    table.add({.name = "listRelatives",
               .usage = "listRelatives [-c | -p | -ad] [-s] [-f] NODE",
               .flags = {{"c", "children", {}},
                         {"p", "parent", {}},
                         {"ad", "allDescendents", {}},
                         {"s", "shapes", {}},
                         {"f", "fullPath", {}}},
               .minArgs = 1,
               .maxArgs = 1,
               .handler = listRelativesCommand});
});

} // namespace
} // namespace dvhost::scene
