#include "scene/graph/PlugRef.h"

#include "scene/values/Attribute.h"
#include "scene/nodes/Node.h"

namespace dvhost::scene {

bool PlugRef::isWholeArray() const
{
    return attribute && attribute->array && static_cast<int>(indices.size()) == attribute->arrayDepth() - 1;
}

PlugRef PlugRef::parent() const
{
    if (!attribute || !attribute->parent()) return {};
    PlugRef up{node, attribute->parent(), indices};
    // An element of an array child belongs to the child, not to its parent.
    if (attribute->array && !isWholeArray()) up.indices.pop_back();
    return up;
}

PlugRef PlugRef::child(unsigned childIndex) const
{
    if (!attribute || isWholeArray() || childIndex >= attribute->children().size()) return {};
    return {node, attribute->children()[childIndex].get(), indices};
}

PlugRef PlugRef::element(unsigned logicalIndex) const
{
    if (!isWholeArray()) return {};
    PlugRef e = *this;
    e.indices.push_back(logicalIndex);
    return e;
}

std::vector<PlugRef> PlugRef::leaves() const
{
    if (!attribute) return {};
    if (attribute->isLeaf() || isWholeArray()) return {*this};
    std::vector<PlugRef> out;
    for (unsigned i = 0; i < attribute->children().size(); ++i) {
        PlugRef c = child(i);
        if (c.attribute->array) {
            out.push_back(c); // a whole array below a compound: not expanded
            continue;
        }
        for (auto& leaf : c.leaves()) out.push_back(std::move(leaf));
    }
    return out;
}

bool PlugRef::isWithin(const PlugRef& other) const
{
    if (node != other.node || !attribute || !other.attribute) return false;
    // Climb the attributes as parent() would, counting the indices the plug at each
    // level keeps, without making those plugs (this runs in every dirty walk).
    size_t count = indices.size();
    for (const Attribute* a = attribute; a; a = a->parent()) {
        if (a == other.attribute) {
            // Same attribute: within when the other's indices are a prefix of ours.
            if (other.indices.size() > count) return false;
            for (size_t i = 0; i < other.indices.size(); ++i)
                if (other.indices[i] != indices[i]) return false;
            return true;
        }
        const bool wholeArray = a->array && static_cast<int>(count) == a->arrayDepth() - 1;
        if (a->array && !wholeArray && count > 0) --count;
    }
    return false;
}

std::string PlugRef::attributePath(bool longNames) const
{
    if (!attribute) return {};
    // Names are unique on a node, so a compound's child stands alone ("translateX");
    // below an array the path starts at the outermost array, which needs its index.
    auto lineage = attribute->lineage();
    size_t start = lineage.size() - 1;
    for (size_t i = 0; i + 1 < lineage.size(); ++i)
        if (lineage[i]->array) {
            start = i;
            break;
        }
    std::string path;
    size_t index = 0;
    for (size_t level = 0; level < lineage.size(); ++level) {
        const Attribute* a = lineage[level];
        bool indexed = a->array && index < indices.size();
        if (level >= start) {
            if (!path.empty()) path += '.';
            path += longNames || a->shortName().empty() ? a->longName() : a->shortName();
            if (indexed) path += "[" + std::to_string(indices[index]) + "]";
        }
        if (indexed) ++index;
    }
    return path;
}

std::string PlugRef::name(bool longNames) const
{
    if (isNull()) return {};
    return node->name() + "." + attributePath(longNames);
}

bool PlugRef::operator==(const PlugRef& other) const
{
    return node == other.node && attribute == other.attribute && indices == other.indices;
}

} // namespace dvhost::scene
