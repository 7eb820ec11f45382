#pragma once
// Names of plugs as users write them: "node.attr", "node.attr[3]",
// "node.pts[3].px", "node.pts[0:3]" (a range of elements), and attribute paths
// alone ("pts[3].px") for a node already known. Attribute names are long or
// short; a compound's child may be named alone ("node.tx") unless an array lies
// above it, which must then be indexed ("node.pts[2].px").
//
// Grammar:
//   plugName   := nodeName '.' attrPath
//   attrPath   := component ('.' component)*
//   component  := name ('[' index (':' index)? ']')?
// Errors are thrown as SceneError naming the text and what is wrong with it.

#include <string>
#include <string_view>
#include <vector>

#include "scene/nodes/Node.h"
#include "scene/graph/PlugRef.h"

namespace dvhost::scene {

// One plug; a range is an error.
PlugRef resolvePlug(const NodePtr& node, std::string_view attributePath);
// Every plug the path names, ranges expanded in index order ("pts[0:2]" gives three).
std::vector<PlugRef> resolvePlugs(const NodePtr& node, std::string_view attributePath);
// "node.attrPath" split at the first dot, the node found in the scene. A DAG
// node's name also reaches the attributes of its first shape below it that has
// them, when it has none of that name itself ("curve1.cv[0]" on curve1's shape).
std::vector<PlugRef> resolvePlugName(std::string_view plugName);
PlugRef resolveSinglePlugName(std::string_view plugName);

} // namespace dvhost::scene
