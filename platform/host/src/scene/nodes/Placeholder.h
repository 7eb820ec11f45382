#pragma once
// Placeholders keep nodes whose type is not there: its plug-in was unloaded by
// force, or a scene file names a type of a plug-in that is not loaded. The
// node's name, values and connections stay, it computes nothing, and a scene
// file gets it back under its original type (with the plug-in's requires line),
// so that reopening with the plug-in loaded restores it. Placeholders have no
// attributes of their own: they keep their values as the setAttr lines a file
// holds, and their connections by the path on this node.

#include <string>
#include <vector>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

struct PluginRequirement {
    std::string name;
    std::string version;
};

class PlaceholderNode : public Node {
public:
    explicit PlaceholderNode(const NodeType& type) : Node(type) {}

    std::string originalType;
    std::vector<PluginRequirement> plugins; // the requires lines it needs
    std::string parentName;                 // the DAG parent a file gave it, "" for none
    std::vector<std::string> valueLines;    // "\tsetAttr ...;\n", in order
    struct Link {
        std::string path; // on this node
        NodePtr otherNode;
        std::string otherPath;
        bool asSource; // this node fed the other end
    };
    std::vector<Link> links;
};

// Replaces every node of the type by a placeholder, warning for each.
void replaceWithPlaceholders(const NodeType& type);

// A placeholder for a node of a type no loaded plug-in has (a scene file's).
PlaceholderNode& createPlaceholder(const std::string& originalType, const std::string& name,
                                   std::vector<PluginRequirement> plugins);

// The placeholder a node is, or null.
PlaceholderNode* asPlaceholder(Node* node);

} // namespace dvhost::scene
