/*
 * Swaps each node of a type for a placeholder with the same name and id that carries its saved
 * values and connections as plain data. Everything is read from the old node first, then the node
 * is deleted, then the placeholder is made and filled.
 */
#include "scene/Placeholder.h"

#include "core/Messages.h"
#include "plugins/Plugin.h"
#include "scene/Scene.h"

namespace dvhost::scene {
namespace {

const NodeType& placeholderType()
{
    // Outside the registry: no one creates these by name.
    static NodeType type = [] {
        NodeType made("unknown", 0, MFn::kDependencyNode, nullptr, false);
        made.setFactory([](const NodeType& t) { return std::make_shared<PlaceholderNode>(t); });
        return made;
    }();
    return type;
}

} // namespace

void replaceWithPlaceholders(const NodeType& type)
{
    Scene& scene = Scene::instance();
    for (Node* node : scene.nodesOfType(type.name())) {
        // Holds the node past its deletion, so its links to itself can still be recognised below.
        NodePtr keep = scene.shared(*node);
        std::string name = node->name();
        unsigned long id = node->id();
        std::vector<SavedValue> values = collectValues(*node, ValueFilter::Saved);
        std::vector<PlaceholderNode::Link> links;
        for (const auto& connection : node->connections()) {
            if (connection->source.node == keep)
                links.push_back({connection->source.attributePath(), connection->destination, true});
            if (connection->destination.node == keep)
                links.push_back({connection->destination.attributePath(), connection->source, false});
        }
        // Deleting and creating both mark the scene modified; the earlier state is put back
        // afterwards, so the swap alone does not count as an edit.
        bool modified = scene.modified();
        scene.deleteNode(*node);
        // The deletion has to come first: while the old node is in the scene its id is refused and
        // its name would be numbered on.
        NodePtr made = scene.createOfType(placeholderType(), name, nullptr, id);
        auto* placeholder = static_cast<PlaceholderNode*>(made.get());
        placeholder->originalType = type.name();
        if (type.plugin()) {
            placeholder->pluginName = type.plugin()->name;
            placeholder->pluginVersion = type.plugin()->version;
        }
        placeholder->values = std::move(values);
        // A link to itself is kept once, from the source side.
        for (auto& link : links) {
            // Such a connection was recorded twice above, once from each end. The source entry
            // stays and is pointed at the placeholder, as its other end still names the deleted
            // node.
            if (link.other.node == keep) {
                if (!link.asSource) continue;
                link.other.node = made;
            }
            placeholder->links.push_back(std::move(link));
        }
        scene.setModified(modified);
        messages::warning("node \"" + made->name() + "\" of type \"" + type.name() +
                          "\" is kept as a placeholder: its type went away with its plug-in; its values and "
                          "connections are saved with the scene");
    }
}

} // namespace dvhost::scene
