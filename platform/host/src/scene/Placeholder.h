#pragma once
// Placeholders keep nodes whose type went away with its plug-in (a forced
// unload): the node's name, id, saved values and connections stay, it computes
// nothing, and a scene file gets it back under its original type (with the
// plug-in's requires line), so that reopening with the plug-in loaded restores
// it. Placeholders have no attributes of their own.

#include <string>
#include <vector>

#include "scene/Node.h"
#include "scene/SavedValues.h"

namespace dvhost::scene {

class PlaceholderNode : public Node {
public:
    explicit PlaceholderNode(const NodeType& type) : Node(type) {}

    std::string originalType;
    std::string pluginName;
    std::string pluginVersion;
    std::vector<SavedValue> values;
    // Connections the node had, by the path on this node and the plug at the other end.
    struct Link {
        std::string path;
        PlugRef other;
        bool asSource; // this node fed the other end
    };
    std::vector<Link> links;
};

// Replaces every node of the type by a placeholder, warning for each.
void replaceWithPlaceholders(const NodeType& type);

} // namespace dvhost::scene
