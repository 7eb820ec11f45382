#include "scene/undo/EditUndo.h"

#include <algorithm>
#include <unordered_set>

#include "core/Messages.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/geometry/PolyCubeNode.h"
#include "scene/graph/UnitConversion.h"
#include "scene/selection/ActiveSelection.h"

namespace dvhost::scene {
namespace {

PlugRef plugAt(const NodePtr& node, const std::string& path)
{
    inScene(node);
    return resolvePlug(node, path);
}

void makeLink(const DeletionRecord::Link& link)
{
    connect(plugAt(link.source, link.sourcePath), plugAt(link.destination, link.destinationPath));
}

void breakLink(const DeletionRecord::Link& link)
{
    disconnect(plugAt(link.source, link.sourcePath), plugAt(link.destination, link.destinationPath));
}

// The record's references to `from` now refer to `to`.
void retarget(DeletionRecord& record, const NodePtr& from, const NodePtr& to)
{
    const NodePtr old = from; // `from` may be one of the references being replaced
    for (auto& entry : record.nodes) {
        if (entry.node == old) entry.node = to;
        if (entry.parent == old) entry.parent = to;
    }
    for (auto& link : record.links) {
        if (link.source == old) link.source = to;
        if (link.destination == old) link.destination = to;
    }
}

class DeletionUndo : public NodeEntry {
public:
    DeletionUndo(DeletionRecord record, std::string label) : m_record(std::move(record)), m_label(std::move(label))
    {
        for (const auto& entry : m_record.nodes) hold(entry.node);
    }
    void undo() override { restoreRecorded(m_record); }
    void redo() override { deleteRecorded(m_record); }
    std::string label() const override { return m_label; }

private:
    DeletionRecord m_record;
    std::string m_label;
};

class CreationUndo : public NodeEntry {
public:
    CreationUndo(std::vector<NodePtr> nodes, std::string label) : m_nodes(std::move(nodes)), m_label(std::move(label))
    {
        for (const NodePtr& node : m_nodes) hold(node);
    }
    void undo() override
    {
        std::vector<Node*> roots;
        for (const NodePtr& node : m_nodes)
            if (node->alive()) roots.push_back(node.get());
        m_record = recordDeletion(roots);
        // What came below the nodes since (a plug-in's shape under a transform) is held too.
        for (const auto& entry : m_record.nodes) hold(entry.node);
        deleteRecorded(m_record);
    }
    void redo() override { restoreRecorded(m_record); }
    std::string label() const override { return m_label; }

private:
    std::vector<NodePtr> m_nodes;
    std::string m_label;
    DeletionRecord m_record;
};

class RenameUndo : public NodeEntry {
public:
    RenameUndo(NodePtr node, std::string before, std::string after, std::string label)
        : m_node(std::move(node)), m_before(std::move(before)), m_after(std::move(after)), m_label(std::move(label))
    {
        hold(m_node);
    }
    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }
    std::string label() const override { return m_label; }

private:
    void apply(const std::string& name)
    {
        attempt(m_label, [&] { Scene::instance().rename(inScene(m_node), name); });
    }
    NodePtr m_node;
    std::string m_before, m_after, m_label;
};

// A change puts its `before` back when undone and its `after` when redone.
void apply(const ValueChange& change, bool after)
{
    setValues(plugAt(change.node, change.path), after ? change.after : change.before);
}

void apply(const LockChange& change, bool after)
{
    setLocked(plugAt(change.node, change.path), after ? change.after : change.before);
}

// Changes of plugs (values, locks): undone newest first, redone in order.
template <class Change>
class PlugChangesUndo : public NodeEntry {
public:
    PlugChangesUndo(std::vector<Change> changes, std::string label) : m_changes(std::move(changes)), m_label(std::move(label))
    {
        for (const Change& change : m_changes) hold(change.node);
    }
    void undo() override
    {
        for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) attempt(m_label, [&] { apply(*it, false); });
    }
    void redo() override
    {
        for (const auto& change : m_changes) attempt(m_label, [&] { apply(change, true); });
    }
    std::string label() const override { return m_label; }

private:
    std::vector<Change> m_changes;
    std::string m_label;
};

class ConnectionUndo : public NodeEntry {
public:
    ConnectionUndo(std::vector<LinkChange> changes, std::string label) : m_changes(std::move(changes)), m_label(std::move(label))
    {
        for (const LinkChange& change : m_changes) {
            hold(change.link.source);
            hold(change.link.destination);
        }
    }
    void undo() override
    {
        for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
            attempt(m_label, [&] {
                if (!it->made) return makeLink(it->link);
                breakLink(it->link);
                if (!it->destinationBefore.empty())
                    setValues(plugAt(it->link.destination, it->link.destinationPath), it->destinationBefore);
            });
    }
    void redo() override
    {
        for (const auto& change : m_changes)
            attempt(m_label, [&] { change.made ? makeLink(change.link) : breakLink(change.link); });
    }
    std::string label() const override { return m_label; }

private:
    std::vector<LinkChange> m_changes;
    std::string m_label;
};

// A connection that made or removed conversion nodes: its steps in the order done
// (a new conversion node, the links, the conversion nodes it left converting for
// nobody), undone in the reverse order.
class StepsUndo : public UndoEntry {
public:
    StepsUndo(std::vector<UndoEntryPtr> steps, std::string label) : m_steps(std::move(steps)), m_label(std::move(label)) {}
    void undo() override
    {
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) (*it)->undo();
    }
    void redo() override
    {
        for (const auto& step : m_steps) step->redo();
    }
    std::string label() const override { return m_label; }
    bool dependsOn(const Plugin& plugin) const override
    {
        return std::any_of(m_steps.begin(), m_steps.end(), [&](const auto& step) { return step->dependsOn(plugin); });
    }

private:
    std::vector<UndoEntryPtr> m_steps;
    std::string m_label;
};

} // namespace

Node& inScene(const NodePtr& node)
{
    if (!node || !node->alive())
        throw SceneError("\"" + (node ? node->name() : std::string()) +
                         "\" no longer exists; its change cannot be undone or redone");
    return *node;
}

bool NodeEntry::dependsOn(const Plugin& plugin) const
{
    return std::find(m_plugins.begin(), m_plugins.end(), &plugin) != m_plugins.end();
}

void NodeEntry::hold(const NodePtr& node)
{
    const Plugin* plugin = node ? node->type().plugin() : nullptr;
    if (plugin && std::find(m_plugins.begin(), m_plugins.end(), plugin) == m_plugins.end()) m_plugins.push_back(plugin);
}

DeletionRecord::Link linkOf(const Connection& connection)
{
    return {connection.source.node, connection.source.attributePath(), connection.destination.node,
            connection.destination.attributePath()};
}

KeptNodes& KeptNodes::operator=(KeptNodes&& other) noexcept
{
    if (this != &other) {
        release();
        m_nodes = std::move(other.m_nodes);
        m_index = std::move(other.m_index);
    }
    return *this;
}

void KeptNodes::keep(NodePtr node)
{
    m_index.insert(node.get());
    m_nodes.push_back(std::move(node));
}

void KeptNodes::release()
{
    for (const NodePtr& node : m_nodes) Scene::instance().releaseDeleted(*node);
    m_nodes.clear();
    m_index.clear();
}

DeletionRecord recordDeletion(const std::vector<Node*>& roots)
{
    DeletionRecord record;
    record.selection = activeSelection();
    std::unordered_set<const Node*> visited;
    std::unordered_set<const Connection*> seen;
    // Depth first, parents before what they take along, with a stack of its own:
    // a hierarchy 100,000 deep is as deep as the walk goes. Pushed in reverse, so
    // each node's children come first, in order, then its conversions and history.
    std::vector<Node*> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        Node& node = *pending.back();
        pending.pop_back();
        if (!visited.insert(&node).second) continue;
        DeletionRecord::NodeRecord entry;
        entry.node = Scene::instance().shared(node);
        entry.type = node.type().name();
        entry.name = node.name();
        if (Node* parent = node.parent(); parent && !parent->isWorld()) entry.parent = Scene::instance().shared(*parent);
        entry.childIndex = node.childIndex();
        entry.isDefault = node.isDefault();
        entry.values = collectValues(node, ValueFilter::Restorable);
        record.nodes.push_back(std::move(entry));
        for (const auto& connection : node.connections())
            if (seen.insert(connection.get()).second) record.links.push_back(linkOf(*connection));
        // A conversion node only stands between two plugs: it goes with either end.
        const std::vector<Node*> history = historyOf(node);
        const std::vector<Node*> conversions = conversionsOf(node);
        pending.insert(pending.end(), history.rbegin(), history.rend());
        pending.insert(pending.end(), conversions.rbegin(), conversions.rend());
        pending.insert(pending.end(), node.children().rbegin(), node.children().rend());
    }
    return record;
}

void deleteRecorded(DeletionRecord& record)
{
    Scene& scene = Scene::instance();
    std::vector<NodePtr> doomed;
    for (const auto& entry : record.nodes)
        if (entry.node->alive()) doomed.push_back(entry.node);
    dropFromSelection(doomed);
    record.kept.release();
    std::vector<Node*> nodes;
    for (const NodePtr& node : doomed)
        if (node->alive()) nodes.push_back(node.get()); // the selection's callbacks may have deleted some
    scene.deleteNodes(nodes, Scene::Keep::ForUndo);
    for (Node* node : nodes) record.kept.keep(scene.shared(*node));
}

void restoreRecorded(DeletionRecord& record)
{
    Scene& scene = Scene::instance();
    std::vector<std::pair<size_t, Node*>> places;
    for (auto& entry : record.nodes) {
        attempt("restoring \"" + entry.name + "\"", [&] {
            Node* parent = entry.parent && entry.parent->alive() ? entry.parent.get() : nullptr;
            NodePtr node = entry.node;
            if (record.kept.holds(node)) {
                scene.reviveNode(node, entry.name, parent);
            } else {
                // Deleted by other means since: it comes back as a new node under its id,
                // which the rest of the record then refers to.
                node = scene.recreateNode(entry.type, entry.name, parent, node->id());
                retarget(record, entry.node, node);
            }
            places.emplace_back(entry.childIndex, node.get());
            scene.setDefault(*node, entry.isDefault);
            applyValues(node, entry.values);
        });
    }
    // Back among their siblings lowest place first: each then finds the siblings
    // before it in place, whatever order the nodes were named in.
    scene.setChildIndices(std::move(places));
    relinkRecorded(record.links);
    // Back in the scene: whatever happens to them next is not this record's.
    record.kept = KeptNodes();
    setActiveSelection(record.selection);
}

void relinkRecorded(const std::vector<DeletionRecord::Link>& links)
{
    for (const auto& link : links)
        attempt("reconnecting \"" + link.source->name() + "." + link.sourcePath + "\" to \"" + link.destination->name() +
                    "." + link.destinationPath + "\"",
                [&] {
                    // A connection between two restored nodes, or to a node that stayed, comes back once.
                    PlugRef source = plugAt(link.source, link.sourcePath);
                    PlugRef destination = plugAt(link.destination, link.destinationPath);
                    auto input = inputOf(destination);
                    if (input && input->source == source && input->destination == destination) return;
                    connect(source, destination);
                });
}

UndoEntryPtr deletionUndo(DeletionRecord record, std::string label)
{
    return std::make_unique<DeletionUndo>(std::move(record), std::move(label));
}

UndoEntryPtr creationUndo(std::vector<NodePtr> nodes, std::string label)
{
    return std::make_unique<CreationUndo>(std::move(nodes), std::move(label));
}

UndoEntryPtr renameUndo(NodePtr node, std::string before, std::string after, std::string label)
{
    return std::make_unique<RenameUndo>(std::move(node), std::move(before), std::move(after), std::move(label));
}

UndoEntryPtr valuesUndo(std::vector<ValueChange> changes, std::string label)
{
    return std::make_unique<PlugChangesUndo<ValueChange>>(std::move(changes), std::move(label));
}

UndoEntryPtr locksUndo(std::vector<LockChange> changes, std::string label)
{
    return std::make_unique<PlugChangesUndo<LockChange>>(std::move(changes), std::move(label));
}

UndoEntryPtr connectionUndo(std::vector<LinkChange> changes, std::string label)
{
    return std::make_unique<ConnectionUndo>(std::move(changes), std::move(label));
}

namespace {

// The conversion nodes among `ends` that an edit left converting for nobody are
// deleted; answers the step that brings them back, or null when none went.
UndoEntryPtr removeIdleConversions(const std::vector<Node*>& ends, const std::string& label)
{
    std::vector<Node*> idle;
    for (Node* node : ends)
        if (convertsNothing(*node) && std::find(idle.begin(), idle.end(), node) == idle.end()) idle.push_back(node);
    if (idle.empty()) return nullptr;
    DeletionRecord record = recordDeletion(idle);
    deleteRecorded(record);
    return deletionUndo(std::move(record), label);
}

// One entry for the steps of an edit, in the order done.
UndoEntryPtr stepsOf(std::vector<UndoEntryPtr> steps, std::string label)
{
    std::erase(steps, nullptr);
    if (steps.size() == 1) return std::move(steps.front());
    return std::make_unique<StepsUndo>(std::move(steps), std::move(label));
}

} // namespace

UndoEntryPtr connectRecorded(const PlugRef& source, const PlugRef& destination, bool force, std::string label)
{
    // A lock keeps the plug's value as it is: a connection would replace it. (The
    // graph's own links, from files and undo, do not ask: a file locks before it links.)
    checkUnlocked(destination, "connected");
    std::vector<LinkChange> changes;
    std::vector<Node*> replacedSources; // a conversion node among them may be left feeding nothing
    if (force)
        for (const auto& connection : destination.node->connections())
            if (connection->destination.node == destination.node &&
                (connection->destination.isWithin(destination) || destination.isWithin(connection->destination)) &&
                !(connection->source == source && connection->destination == destination)) {
                changes.push_back({linkOf(*connection), false, {}});
                replacedSources.push_back(connection->source.node.get());
            }
    std::vector<DataValue> before = getValues(destination);
    ConvertedConnection made = connectConverting(source, destination, force);
    for (const auto& connection : made.made)
        changes.push_back({linkOf(*connection), true, connection->destination == destination ? before : std::vector<DataValue>{}});
    std::vector<UndoEntryPtr> steps;
    if (made.conversion) steps.push_back(creationUndo({made.conversion}, label));
    steps.push_back(connectionUndo(std::move(changes), label));
    steps.push_back(removeIdleConversions(replacedSources, label));
    return stepsOf(std::move(steps), std::move(label));
}

UndoEntryPtr disconnectRecorded(const PlugRef& source, const PlugRef& destination, std::string label)
{
    // Named by the two plugs a conversion node stands between, the link broken is
    // the node's output to the destination; the node then converts for nobody and goes.
    PlugRef from = conversionBetween(source, destination) ? sourceOf(destination) : source;
    auto input = inputOf(destination);
    if (!input || input->source != from || input->destination != destination)
        throw SceneError("\"" + source.name() + "\" is not connected to \"" + destination.name() + "\"");
    DeletionRecord::Link link = linkOf(*input);
    disconnect(from, destination);
    std::vector<UndoEntryPtr> steps;
    steps.push_back(connectionUndo({{link, false, {}}}, label));
    // Either side of a conversion node disconnected leaves it converting for nobody.
    steps.push_back(removeIdleConversions({from.node.get(), destination.node.get()}, label));
    return stepsOf(std::move(steps), std::move(label));
}

} // namespace dvhost::scene
