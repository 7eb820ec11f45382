#include "scene/nodes/Node.h"

#include "api/base/ApiTypeNames.h"

namespace dvhost::scene {

Node::Node(const NodeType& type) : m_type(type.shared_from_this()), m_data(type) {}

Node::~Node() = default;

MFn::Type Node::apiType() const { return m_type->apiType(); }

bool Node::hasFn(MFn::Type type) const
{
    if (!m_alive) return false;
    return type == MFn::kBase || type == MFn::kNamedObject || type == MFn::kDependencyNode || m_type->hasFn(type);
}

const char* Node::apiTypeName() const { return apiTypeNameOf(apiType()); }

std::string Node::fullPathName() const
{
    if (isWorld() || !isDag()) return isDag() ? std::string() : m_name;
    std::string path;
    for (const Node* n = this; n && !n->isWorld(); n = n->m_parent) path = "|" + n->m_name + path;
    return path;
}

bool Node::isAncestorOf(const Node& other) const
{
    for (const Node* n = other.m_parent; n; n = n->m_parent)
        if (n == this) return true;
    return false;
}

const Attribute* Node::findAttribute(std::string_view name) const { return m_type->findAttribute(name); }

bool Node::hasAttribute(const Attribute* attribute) const { return m_type->hasAttribute(attribute); }

PlugRef Node::plug(const Attribute& attribute, std::vector<unsigned> indices)
{
    return {shared_from_this(), &attribute, std::move(indices)};
}

MStatus Node::compute(const PlugRef&, DataBlock&) { return MStatus::kUnknownParameter; }

bool Node::legalConnection(const PlugRef&, const PlugRef&, bool) const { return true; }

void Node::connectionMade(const PlugRef&, const PlugRef&, bool) {}

void Node::connectionBroken(const PlugRef&, const PlugRef&, bool) {}

bool Node::getInternal(const PlugRef&, DataValue&) const { return false; }

bool Node::setInternal(const PlugRef&, const DataValue&) { return false; }

std::vector<unsigned> Node::internalElements(const Attribute&) const { return {}; }

bool Node::dirtied(const Attribute& attribute) { return attribute.worldSpace; }

std::optional<bool> Node::shouldSave(const PlugRef&) { return std::nullopt; }

std::vector<unsigned> Node::elementIndices(const PlugRef& arrayPlug)
{
    std::vector<unsigned> indices;
    if (!arrayPlug.isWholeArray()) return indices;
    if (arrayPlug.attribute->internal) return internalElements(*arrayPlug.attribute);
    if (const DataSlot* slot = m_data.slot(arrayPlug))
        for (const auto& [index, element] : slot->elements) indices.push_back(index);
    return indices;
}

} // namespace dvhost::scene
