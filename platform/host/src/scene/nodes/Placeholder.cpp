/*
 * Swaps every live node of a departing type for a placeholder that can still be saved, and makes
 * placeholders on request for types that were not found. A swap first copies the node's values as
 * text and its connections as paths, then deletes the node and creates the placeholder under the
 * same name and id. Once all are swapped, a second pass points links between swapped nodes at the
 * new ones.
 */
#include "scene/nodes/Placeholder.h"

#include <map>

#include "core/Messages.h"
#include "plugins/Plugin.h"
#include "scene/values/SavedValues.h"
#include "scene/Scene.h"
#include "scene/files/ValueText.h"

namespace dvhost::scene {
namespace {

const NodeType& placeholderType()
{
    // Outside the registry: no one creates these by name.
    static const std::shared_ptr<NodeType> type = [] {
        // No base and not a DAG type, whatever the original was: a placeholder inherits no
        // attributes.
        auto made = std::make_shared<NodeType>("unknown", 0, MFn::kDependencyNode, nullptr, false);
        made->setFactory([](const NodeType& t) { return std::make_shared<PlaceholderNode>(t); });
        return made;
    }();
    return *type;
}

} // namespace

// A null node gives null, as does a node of another class.
PlaceholderNode* asPlaceholder(Node* node) { return dynamic_cast<PlaceholderNode*>(node); }

PlaceholderNode& createPlaceholder(const std::string& originalType, const std::string& name,
                                   std::vector<PluginRequirement> plugins)
{
    NodePtr made = Scene::instance().createOfType(placeholderType(), name, nullptr, 0);
    // The cast relies on the factory set in placeholderType, which makes nothing but
    // PlaceholderNode.
    auto& placeholder = static_cast<PlaceholderNode&>(*made);
    placeholder.originalType = originalType;
    placeholder.plugins = std::move(plugins);
    return placeholder;
}

void replaceWithPlaceholders(const NodeType& type)
{
    Scene& scene = Scene::instance();
    // Nodes of the type replaced so far, old to new: links between two of them are
    // recorded against the old node, which is gone once its own turn has come.
    std::map<NodePtr, NodePtr> replaced;
    for (Node* node : scene.nodesOfType(type.name())) {
        // Holds the old node past deleteNode, so the comparisons below and the key in `replaced`
        // stay valid.
        NodePtr keep = scene.shared(*node);
        std::string name = node->name();
        unsigned long id = node->id();
        // Formatted while the attributes are still there (which are angles, which compounds).
        std::string values = files::setAttrLines(keep, collectValues(*node, ValueFilter::Saved));
        std::vector<PlaceholderNode::Link> links;
        for (const auto& connection : node->connections()) {
            if (connection->source.node == keep)
                links.push_back({connection->source.attributePath(), connection->destination.node,
                                 connection->destination.attributePath(), true});
            if (connection->destination.node == keep)
                links.push_back({connection->destination.attributePath(), connection->source.node,
                                 connection->source.attributePath(), false});
        }
        // The swap itself must not change whether the scene counts as modified, so the flag is put
        // back afterwards.
        bool modified = scene.modified();
        scene.deleteNode(*node);
        NodePtr made = scene.createOfType(placeholderType(), name, nullptr, id);
        auto* placeholder = static_cast<PlaceholderNode*>(made.get());
        placeholder->originalType = type.name();
        // Needs the type to name its plug-in still, so this has to run before
        // TypeRegistry::removePlugin clears that pointer.
        if (type.plugin()) placeholder->plugins.push_back({type.plugin()->name, type.plugin()->version});
        if (!values.empty()) placeholder->valueLines.push_back(std::move(values));
        // A link to itself is kept once, from the source side.
        for (auto& link : links) {
            // A node feeding itself was recorded twice above, once per end. The destination record
            // is dropped and the source record is pointed at the placeholder.
            if (link.otherNode == keep) {
                if (!link.asSource) continue;
                link.otherNode = made;
            }
            placeholder->links.push_back(std::move(link));
        }
        replaced[keep] = made;
        scene.setModified(modified);
        messages::warning("node \"" + made->name() + "\" of type \"" + type.name() +
                          "\" is kept as a placeholder: its type went away with its plug-in; its values and "
                          "connections are saved with the scene");
    }
    // If A feeds B and A went first, A's link still holds the old B; the map turns it into B's
    // placeholder.
    for (const auto& [old, made] : replaced)
        for (auto& link : static_cast<PlaceholderNode&>(*made).links)
            if (auto now = replaced.find(link.otherNode); now != replaced.end()) link.otherNode = now->second;
}

} // namespace dvhost::scene
