// Writing the scene as file text, and saving it atomically.
#include <algorithm>
#include <set>

#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include "api/base/TimeUnitNames.h"
#include "core/ReplaceFile.h"
#include "plugins/Plugin.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/nodes/Placeholder.h"
#include "scene/values/DynamicAttributes.h"
#include "scene/values/SavedValues.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/commands/CommandSupport.h"
#include "scene/files/GeometryData.h"
#include "scene/files/SceneFile.h"
#include "scene/files/ValueText.h"
#include "scene/selection/ActiveSelection.h"

namespace dvhost::scene::files {
namespace {

// Turns the live scene into Maya ASCII text and hands it to disk. sceneText fixes one node order
// and uses it for the plugin requirements, the node blocks and the placeholder links, so
// connectAttr and select lines come after the createNode lines. Placeholder nodes take their own
// branch at each stage: their stored type name, value lines, plugins and links are written back in
// place of live data. saveScene wraps this and updates the scene's file name and modified flag.
std::string typeNameOf(Node& node)
{
    if (PlaceholderNode* placeholder = asPlaceholder(&node)) return placeholder->originalType;
    return node.type().name();
}

void writeNode(std::string& out, Node& node)
{
    Scene& scene = Scene::instance();
    PlaceholderNode* placeholder = asPlaceholder(&node);
    out += "createNode " + typeNameOf(node);
    if (node.isDefault()) out += " -s";
    out += " -n " + quoted(node.name());
    // A child of the world gets no -p. A placeholder without such a parent falls back on its
    // remembered parent name, but only while a node of that name exists.
    if (node.parent() && !node.parent()->isWorld()) out += " -p " + quoted(node.parent()->name());
    else if (placeholder && !placeholder->parentName.empty() && scene.find(placeholder->parentName))
        out += " -p " + quoted(placeholder->parentName);
    out += ";\n";
    if (placeholder) {
        // Nothing is added between stored lines, so each must bring its own line ending.
        for (const std::string& line : placeholder->valueLines) out += line;
    } else {
        // Dynamic attributes are declared before the values, since a setAttr may address one of
        // them.
        for (const auto& attribute : node.dynamicAttributes()) out += addAttrLines(*attribute);
        std::vector<SavedValue> values = collectValues(node, ValueFilter::Saved);
        // Values that geometryLines covers are dropped here, or they would be written twice.
        std::erase_if(values, [&](const SavedValue& value) { return isWrittenAsGeometry(node, value); });
        out += setAttrLines(scene.shared(node), values);
        out += geometryLines(node);
        // Locks come last because a locked plug refuses a later setAttr. The path starts with "."
        // and names no node, so it applies to the node just created.
        for (const PlugRef& plug : lockedPlugs(node)) out += "\tsetAttr -l on " + quoted("." + plug.attributePath()) + ";\n";
    }
}

// DAG nodes parents first, in child order; then the others in creation order.
// The walk keeps its own stack: a hierarchy may be deeper than the thread's stack.
std::vector<Node*> nodesInFileOrder()
{
    Scene& scene = Scene::instance();
    std::vector<Node*> order;
    std::vector<Node*> pending;
    auto pushChildren = [&](Node& node) {
        const auto& children = node.children();
        // Pushed in reverse so the first child is popped first. With world children A and B, and C
        // under A, the stack goes [B, A], then [B, C], giving A, C, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    };
    pushChildren(scene.world());
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        order.push_back(node);
        pushChildren(*node);
    }
    for (const auto& node : scene.nodes())
        if (!node->isDag()) order.push_back(node.get());
    return order;
}

std::string plugText(const PlugRef& plug) { return quoted(plug.node->name() + "." + plug.attributePath()); }

} // namespace

std::string sceneText(const std::string& fileLabel)
{
    Scene& scene = Scene::instance();
    std::vector<Node*> order = nodesInFileOrder();
    std::string out = "//Maya ASCII 400 scene\n//Name: " + fileLabel + "\n//Codeset: UTF-8\n";
    out += "requires maya \"400\";\n";
    std::vector<std::string> plugins;
    for (Node* node : order) {
        std::vector<PluginRequirement> needs;
        if (PlaceholderNode* placeholder = asPlaceholder(node)) needs = placeholder->plugins;
        else if (const Plugin* plugin = node->type().plugin()) needs.push_back({plugin->name, plugin->version});
        for (const PluginRequirement& need : needs) {
            std::string line = "requires " + quoted(need.name) + " " + quoted(need.version) + ";\n";
            // Whole lines are compared, so one plugin needed in two versions yields two requires
            // lines.
            if (std::find(plugins.begin(), plugins.end(), line) == plugins.end()) plugins.push_back(line);
        }
    }
    for (const std::string& line : plugins) out += line;
    out += std::string("currentUnit -l centimeter -a degree -t ") + timeUnitName(MTime::uiUnit()) + ";\n";

    for (Node* node : order) writeNode(out, *node);

    std::vector<std::shared_ptr<Connection>> connections;
    // A connection can be listed by more than one node; remembering its address writes it once.
    std::set<const Connection*> seen;
    for (const auto& node : scene.nodes())
        for (const auto& connection : node->connections())
            if (seen.insert(connection.get()).second) connections.push_back(connection);
    std::sort(connections.begin(), connections.end(), [](const auto& a, const auto& b) { return a->serial < b->serial; });
    for (const auto& connection : connections)
        out += "connectAttr " + plugText(connection->source) + " " + plugText(connection->destination) + ";\n";
    for (Node* node : order)
        if (PlaceholderNode* placeholder = asPlaceholder(node))
            for (const auto& link : placeholder->links) {
                // otherNode is dereferenced even for a dead node, so the link must keep it
                // reachable.
                if (!link.otherNode->alive()) continue;
                std::string mine = quoted(node->name() + "." + link.path);
                std::string other = quoted(link.otherNode->name() + "." + link.otherPath);
                // connectAttr takes the source first, so the placeholder's plug leads only when it
                // was the source.
                out += "connectAttr " + (link.asSource ? mine + " " + other : other + " " + mine) + ";\n";
            }

    MStringArray selected;
    activeSelection().getSelectionStrings(selected);
    if (selected.length() > 0) {
        out += "select -r";
        for (unsigned i = 0; i < selected.length(); ++i) out += " " + quoted(selected[i].str());
        out += ";\n";
    }
    out += "// End of " + fileLabel + "\n";
    return out;
}

void saveScene(const std::string& path)
{
    if (path.empty()) throw SceneError("no file name given");
    // "/a/b/shot.ma" gives "shot.ma". Without a slash, npos + 1 wraps to 0 and the whole path is
    // the label.
    const std::string label = path.substr(path.find_last_of('/') + 1);
    // An empty string from replaceFile means success.
    if (std::string why = replaceFile(path, sceneText(label)); !why.empty())
        throw SceneError("cannot save \"" + path + "\": " + why);
    // Reached only after a successful write; a failed save leaves the name and modified flag as
    // they were.
    Scene::instance().setFileName(path);
    Scene::instance().setModified(false);
}

} // namespace dvhost::scene::files
