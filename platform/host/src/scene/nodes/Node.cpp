/*
 * Gives a node its path, its attribute lookup and the default answers to its hooks. Attributes
 * come from the shared type until the first dynamic one is added; from then on a per-node list
 * holds the type's attributes followed by the dynamic ones. Adding and removing keep that list,
 * the owning list and the data block in step.
 */
#include "scene/nodes/Node.h"

#include <algorithm>

#include "api/base/ApiTypeNames.h"

namespace dvhost::scene {

// The type must already be owned by a shared_ptr; the node then keeps it alive.
Node::Node(const NodeType& type) : Object(this), m_type(type.shared_from_this()), m_data(type) {}

Node::~Node() = default;

MFn::Type Node::apiType() const { return m_type->apiType(); }

const char* Node::apiTypeName() const { return apiTypeNameOf(apiType()); }

std::string Node::fullPathName() const
{
    // The world's path is empty, and a node outside the DAG answers its bare name.
    if (isWorld() || !isDag()) return isDag() ? std::string() : m_name;
    std::string path;
    for (const Node* n = this; n && !n->isWorld(); n = n->m_parent) path = "|" + n->m_name + path;
    return path;
}

bool Node::isAncestorOf(const Node& other) const
{
    // Starts at the parent, so a node is not its own ancestor.
    for (const Node* n = other.m_parent; n; n = n->m_parent)
        if (n == this) return true;
    return false;
}

const Attribute* Node::findDynamicAttribute(std::string_view name) const
{
    // Dynamic attributes start where the type's end; with none added the list is empty and the
    // loop does not run.
    for (size_t i = m_type->attributes().size(); i < m_allAttributes.size(); ++i)
        if (m_allAttributes[i]->isNamed(name)) return m_allAttributes[i];
    return nullptr;
}

bool Node::hasAttribute(const Attribute* attribute) const
{
    return m_type->hasAttribute(attribute) || (attribute && !m_dynamic.empty() && isDynamic(*attribute));
}

bool Node::isDynamic(const Attribute& attribute) const
{
    // The owning list has top-level attributes, so a child is judged by its topmost parent.
    const Attribute* top = &attribute;
    while (top->parent()) top = top->parent();
    return std::any_of(m_dynamic.begin(), m_dynamic.end(), [&](const AttributePtr& a) { return a.get() == top; });
}

void Node::addDynamicAttribute(const AttributePtr& attribute)
{
    assert(!attribute->onNode && "one node at a time, once: checkAddable first");
    m_dynamic.push_back(attribute);
    attribute->onNode = true;
    m_data.addDynamic(*attribute);
    // An empty list means the type's own attributes apply, so they are copied in before the first
    // dynamic one.
    if (m_allAttributes.empty()) m_allAttributes = m_type->attributes();
    m_allAttributes.push_back(attribute.get());
    if (!attribute->isLeaf())
        for (const auto& child : attribute->children()) m_allAttributes.push_back(child.get());
}

void Node::removeDynamicAttribute(const Attribute& attribute)
{
    m_data.removeDynamic(attribute);
    for (const AttributePtr& a : m_dynamic)
        if (a.get() == &attribute) a->onNode = false;
    // Must come before the owning list lets go: that may destroy the attribute, and this pass
    // still reads parent() through raw pointers.
    std::erase_if(m_allAttributes, [&](const Attribute* a) { return a == &attribute || a->parent() == &attribute; });
    std::erase_if(m_dynamic, [&](const AttributePtr& a) { return a.get() == &attribute; });
    if (m_dynamic.empty()) m_allAttributes.clear();
}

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

std::vector<double> Node::numbers(const PlugRef&) const { return {}; }

void Node::setNumbers(const PlugRef&, std::vector<double>) {}

std::vector<unsigned> Node::internalElements(const Attribute&) const { return {}; }

bool Node::dirtied(const Attribute& attribute) { return attribute.worldSpace; }

std::optional<bool> Node::shouldSave(const PlugRef&) { return std::nullopt; }

std::vector<unsigned> Node::elementIndices(const PlugRef& arrayPlug)
{
    std::vector<unsigned> indices;
    if (!arrayPlug.isWholeArray()) return indices;
    // Internal elements are asked for through the hook, not read from the data block.
    if (arrayPlug.attribute->internal) return internalElements(*arrayPlug.attribute);
    if (const DataSlot* slot = m_data.slot(arrayPlug))
        for (const auto& [index, element] : slot->elements) indices.push_back(index);
    return indices;
}

} // namespace dvhost::scene
