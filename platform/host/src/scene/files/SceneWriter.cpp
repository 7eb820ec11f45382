// Writing the scene as file text, and saving it atomically.
#include <algorithm>
#include <array>
#include <charconv>
#include <numbers>
#include <set>

#include <maya/MSelectionList.h>

#include "core/ReplaceFile.h"
#include "plugins/Plugin.h"
#include "scene/Graph.h"
#include "scene/PlugPath.h"
#include "scene/Placeholder.h"
#include "scene/SavedValues.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/commands/CommandSupport.h"
#include "scene/files/SceneFile.h"
#include "scene/selection/ActiveSelection.h"

namespace dvhost::scene::files {
namespace {

// The shortest text that reads back as the same number.
template <class T>
std::string number(T value)
{
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

std::string valueText(const DataValue& value, bool angle)
{
    if (auto* b = std::get_if<bool>(&value)) return *b ? "yes" : "no";
    if (auto* s = std::get_if<short>(&value)) return std::to_string(*s);
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return angle ? number(*f * 180.0 / std::numbers::pi) : number(*f);
    if (auto* d = std::get_if<double>(&value)) return angle ? number(*d * 180.0 / std::numbers::pi) : number(*d);
    if (auto* text = std::get_if<std::string>(&value)) return quoted(*text);
    if (auto* m = std::get_if<Matrix4>(&value)) {
        std::string out;
        for (const auto& row : m->m)
            for (double d : row) out += (out.empty() ? "" : " ") + number(d);
        return out;
    }
    return "0";
}

// Which leaves are angles, in the order the saved values come (placeholders: none known).
std::vector<bool> angleLeaves(const NodePtr& node, const SavedValue& saved)
{
    std::vector<bool> angles;
    if (dynamic_cast<PlaceholderNode*>(node.get())) return angles;
    try {
        for (const PlugRef& plug : resolvePlugs(node, saved.path))
            for (const PlugRef& leaf : leavesOf(plug)) angles.push_back(leaf.attribute->isAngle());
    } catch (const SceneError&) {
    }
    return angles;
}

void writeValues(std::string& out, const NodePtr& node, const std::vector<SavedValue>& values)
{
    for (const SavedValue& saved : values) {
        std::vector<bool> angles = angleLeaves(node, saved);
        out += "\tsetAttr";
        if (saved.elementCount > 1) out += " -s " + std::to_string(saved.elementCount);
        out += " " + quoted("." + saved.path);
        if (!saved.typeFlag.empty()) out += " -type " + quoted(saved.typeFlag);
        for (size_t i = 0; i < saved.values.size(); ++i)
            out += " " + valueText(saved.values[i], i < angles.size() && angles[i]);
        out += ";\n";
    }
}

std::string typeNameOf(const Node& node)
{
    if (auto* placeholder = dynamic_cast<const PlaceholderNode*>(&node)) return placeholder->originalType;
    return node.type().name();
}

void writeNode(std::string& out, Node& node)
{
    NodePtr self = Scene::instance().shared(node);
    out += "createNode " + typeNameOf(node);
    if (node.isDefault()) out += " -s";
    out += " -n " + quoted(node.name());
    if (node.parent() && !node.parent()->isWorld()) out += " -p " + quoted(node.parent()->name());
    out += ";\n";
    if (auto* placeholder = dynamic_cast<PlaceholderNode*>(&node)) writeValues(out, self, placeholder->values);
    else writeValues(out, self, collectValues(node, ValueFilter::Saved));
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
        std::string line;
        if (auto* placeholder = dynamic_cast<PlaceholderNode*>(node); placeholder && !placeholder->pluginName.empty())
            line = "requires " + quoted(placeholder->pluginName) + " " + quoted(placeholder->pluginVersion) + ";\n";
        else if (const Plugin* plugin = node->type().plugin())
            line = "requires " + quoted(plugin->name) + " " + quoted(plugin->version) + ";\n";
        if (!line.empty() && std::find(plugins.begin(), plugins.end(), line) == plugins.end()) plugins.push_back(line);
    }
    for (const std::string& line : plugins) out += line;
    out += "currentUnit -l centimeter -a degree -t film;\n";

    for (Node* node : order) writeNode(out, *node);

    std::vector<std::shared_ptr<Connection>> connections;
    std::set<const Connection*> seen;
    for (const auto& node : scene.nodes())
        for (const auto& connection : node->connections())
            if (seen.insert(connection.get()).second) connections.push_back(connection);
    std::sort(connections.begin(), connections.end(), [](const auto& a, const auto& b) { return a->serial < b->serial; });
    for (const auto& connection : connections)
        out += "connectAttr " + plugText(connection->source) + " " + plugText(connection->destination) + ";\n";
    for (Node* node : order)
        if (auto* placeholder = dynamic_cast<PlaceholderNode*>(node))
            for (const auto& link : placeholder->links) {
                if (!link.other.node->alive()) continue;
                std::string mine = quoted(node->name() + "." + link.path);
                out += "connectAttr " + (link.asSource ? mine + " " + plugText(link.other) : plugText(link.other) + " " + mine) + ";\n";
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
    const std::string label = path.substr(path.find_last_of('/') + 1);
    if (std::string why = replaceFile(path, sceneText(label)); !why.empty())
        throw SceneError("cannot save \"" + path + "\": " + why);
    Scene::instance().setFileName(path);
    Scene::instance().setModified(false);
}

} // namespace dvhost::scene::files
