#include "scene/undo/AttributeUndo.h"

#include "core/Messages.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/graph/Graph.h"
#include "scene/undo/EditUndo.h"
#include "scene/values/SavedValues.h"

namespace dvhost::scene {
namespace {

// What a node had on an attribute when it was taken away: its values and links.
struct TakenAttribute {
    std::vector<SavedValue> values;
    std::vector<DeletionRecord::Link> links;
};

bool isWithin(const Attribute& attribute, const Attribute& top) { return attribute.lineage().front() == &top; }

TakenAttribute takeAttribute(Node& node, const Attribute& attribute)
{
    TakenAttribute taken;
    for (SavedValue& value : collectValues(node, ValueFilter::Restorable)) {
        const Attribute* a = node.findAttribute(value.path.substr(0, value.path.find_first_of(".[")));
        if (a && isWithin(*a, attribute)) taken.values.push_back(std::move(value));
    }
    std::vector<std::shared_ptr<Connection>> broken;
    for (const auto& connection : node.connections()) {
        auto ends = [&](const PlugRef& end) { return end.node.get() == &node && isWithin(*end.attribute, attribute); };
        if (ends(connection->source) || ends(connection->destination)) broken.push_back(connection);
    }
    for (const auto& connection : broken) {
        taken.links.push_back(linkOf(*connection));
        disconnect(connection->source, connection->destination);
    }
    node.removeDynamicAttribute(attribute);
    return taken;
}

void giveAttribute(const NodePtr& node, const AttributePtr& attribute, const TakenAttribute& taken)
{
    node->addDynamicAttribute(attribute);
    applyValues(node, taken.values);
    relinkRecorded(taken.links);
}

// An attribute added to (or taken from) a node: undo and redo swap the two.
class AttributeUndo : public NodeEntry {
public:
    AttributeUndo(NodePtr node, AttributePtr attribute, bool added, TakenAttribute taken, std::string label)
        : m_node(std::move(node)), m_attribute(std::move(attribute)), m_added(added), m_taken(std::move(taken)),
          m_label(std::move(label))
    {
        hold(m_node);
    }
    void undo() override { m_added ? take() : give(); }
    void redo() override { m_added ? give() : take(); }
    std::string label() const override { return m_label; }

private:
    NodePtr node() const
    {
        if (m_node->alive()) return m_node;
        messages::warning(m_label + ": the node is no longer in the scene");
        return nullptr;
    }
    // The API's addAttribute and removeAttribute are not undoable, so between this
    // entry's steps the attribute may have been taken off or put back behind the
    // queue's back, or another attribute may have been given its name.
    void take()
    {
        NodePtr n = node();
        // Already off the node: nothing to take, and what was taken before stays
        // for the next give (overwriting it would lose those values and links).
        if (n && n->hasAttribute(m_attribute.get())) m_taken = takeAttribute(*n, *m_attribute);
    }
    void give()
    {
        NodePtr n = node();
        if (!n) return;
        if (n->hasAttribute(m_attribute.get())) {
            // Back on the node already: what it holds and links now is the user's later
            // work, so it counts as given back and keeps it. Said, as the recorded
            // values are not put back.
            messages::warning(m_label + ": \"" + n->name() + "." + m_attribute->longName() +
                              "\" is on the node again; its values and links stay as they are");
            return;
        }
        // Its name taken since, or the attribute added to another node: giving it
        // would make two attributes of one name (or one on two nodes), which no scene
        // file can hold. Refused and reported; the record stays for a later give.
        attempt(m_label, [&] {
            checkAddable(*n, *m_attribute);
            giveAttribute(n, m_attribute, m_taken);
        });
    }

    NodePtr m_node;
    AttributePtr m_attribute;
    bool m_added;
    TakenAttribute m_taken;
    std::string m_label;
};

void checkName(const Node& node, const std::string& name, const Attribute* self)
{
    if (!Scene::isValidName(name))
        throw SceneError("\"" + name + "\" is not a valid attribute name (letters, digits and underscores, not starting with a digit)");
    const Attribute* found = node.findAttribute(name);
    if (found && found != self)
        throw SceneError("\"" + node.name() + "\" already has an attribute named \"" + name + "\"");
}

// Whether the attribute may take the look on the node: one added to it (or a child
// of one), the names valid and free there (its own excepted). Throws SceneError.
void checkRelookable(const Node& node, const Attribute& attribute, const Attribute::Look& look)
{
    if (!node.hasAttribute(&attribute))
        throw SceneError("\"" + node.name() + "\" has no attribute \"" + attribute.longName() + "\"");
    if (!node.isDynamic(attribute))
        throw SceneError("\"" + node.name() + "." + attribute.longName() +
                         "\" belongs to the node's type; only attributes added to the node can be renamed");
    checkName(node, look.longName, &attribute);
    checkName(node, look.shortName, &attribute);
}

// An attribute's names and unit changed: undo gives the look before, redo the one after.
class LookUndo : public NodeEntry {
public:
    LookUndo(NodePtr node, AttributePtr attribute, Attribute::Look before, Attribute::Look after, std::string label)
        : m_node(std::move(node)), m_attribute(std::move(attribute)), m_before(std::move(before)),
          m_after(std::move(after)), m_label(std::move(label))
    {
        hold(m_node);
    }
    void undo() override { relook(m_before); }
    void redo() override { relook(m_after); }
    std::string label() const override { return m_label; }

private:
    // Behind the queue's back the attribute may have been taken off the node (or
    // moved to another), or its other name given to a new attribute: checked as
    // the rename was, so no node ends with two attributes of one name. Refused,
    // it is reported and nothing changes; both looks stay for a later step.
    void relook(const Attribute::Look& look)
    {
        attempt(m_label, [&] {
            checkRelookable(inScene(m_node), *m_attribute, look);
            m_attribute->setLook(look);
        });
    }

    NodePtr m_node;
    AttributePtr m_attribute;
    Attribute::Look m_before;
    Attribute::Look m_after;
    std::string m_label;
};

AttributePtr held(const Attribute& attribute) { return std::const_pointer_cast<Attribute>(attribute.shared_from_this()); }

} // namespace

void checkAddable(const Node& node, const Attribute& attribute)
{
    if (attribute.parent())
        throw SceneError("\"" + attribute.longName() + "\" is a child of \"" + attribute.parent()->longName() +
                         "\"; add the compound");
    if (attribute.owner() || attribute.onNode)
        throw SceneError("\"" + attribute.longName() + "\" is already an attribute of a node or node type; make a new one");
    checkName(node, attribute.longName(), nullptr);
    checkName(node, attribute.shortName(), nullptr);
    for (const auto& child : attribute.children()) {
        checkName(node, child->longName(), nullptr);
        checkName(node, child->shortName(), nullptr);
    }
}

UndoEntryPtr addAttributeRecorded(Node& node, const AttributePtr& attribute, std::string label)
{
    checkAddable(node, *attribute);
    node.addDynamicAttribute(attribute);
    return std::make_unique<AttributeUndo>(Scene::instance().shared(node), attribute, true, TakenAttribute{}, std::move(label));
}

void checkRemovable(const Node& node, const Attribute& attribute)
{
    if (!node.hasAttribute(&attribute))
        throw SceneError("\"" + node.name() + "\" has no attribute \"" + attribute.longName() + "\"");
    if (!node.isDynamic(attribute) || attribute.parent())
        throw SceneError("\"" + node.name() + "." + attribute.longName() +
                         "\" is not an attribute added to the node; only those can be deleted");
}

UndoEntryPtr removeAttributeRecorded(Node& node, const Attribute& attribute, std::string label)
{
    checkRemovable(node, attribute);
    AttributePtr kept = held(attribute);
    TakenAttribute taken = takeAttribute(node, *kept);
    return std::make_unique<AttributeUndo>(Scene::instance().shared(node), kept, false, std::move(taken), std::move(label));
}

UndoEntryPtr relookAttributeRecorded(Node& node, const Attribute& attribute, const Attribute::Look& look, std::string label)
{
    checkRelookable(node, attribute, look);
    AttributePtr kept = held(attribute);
    Attribute::Look before = kept->look();
    kept->setLook(look);
    return std::make_unique<LookUndo>(Scene::instance().shared(node), kept, std::move(before), look, std::move(label));
}

UndoEntryPtr renameAttributeRecorded(Node& node, const Attribute& attribute, const std::string& shortName,
                                     const std::string& longName, std::string label)
{
    Attribute::Look look = attribute.look();
    look.shortName = shortName;
    look.longName = longName;
    return relookAttributeRecorded(node, attribute, look, std::move(label));
}

} // namespace dvhost::scene
