#include "scene/Scene.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "scene/graph/Graph.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/SceneError.h"

namespace dvhost::scene {

Scene& Scene::instance()
{
    static Scene* scene = new Scene; // lives to the end of the process: handles may outlive static destruction
    return *scene;
}

Scene::Scene()
{
    m_worldType = std::make_shared<NodeType>("world", 0, MFn::kWorld, nullptr, true);
    m_world = std::make_shared<Node>(*m_worldType);
    m_world->m_alive = true;
}

std::string Scene::shapeNameFor(std::string_view transform)
{
    const size_t digits = transform.find_last_not_of("0123456789") + 1;
    return std::string(transform.substr(0, digits)) + "Shape" + std::string(transform.substr(digits));
}

bool Scene::isValidName(std::string_view name)
{
    if (name.empty()) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

std::string Scene::uniqueName(std::string_view wanted, std::string_view typeName) const
{
    std::string stem(wanted.empty() ? typeName : wanted);
    if (!wanted.empty() && !m_byName.count(stem)) return stem;
    // Count on from the trailing number of the name ("ball1" -> "ball2"); a type name starts at 1.
    size_t digits = stem.size();
    while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9') --digits;
    unsigned long number = 1;
    if (!wanted.empty() && digits < stem.size() && stem.size() - digits < 10) {
        number = std::stoul(stem.substr(digits)) + 1;
        stem.resize(digits);
    }
    // A stem ending in a digit (a name with ten digits or more) is not indexed: count on by hand.
    if (stem.back() >= '0' && stem.back() <= '9') {
        for (;; ++number) {
            std::string candidate = stem + std::to_string(number);
            if (!m_byName.count(candidate)) return candidate;
        }
    }
    return stem + std::to_string(m_names.firstFree(stem, number));
}

NodePtr Scene::createNode(std::string_view typeName, std::string_view name, Node* parent)
{
    NodeType* type = TypeRegistry::instance().find(typeName);
    if (!type) throw SceneError("unknown node type \"" + std::string(typeName) + "\"");
    return createOfType(*type, name, parent, 0);
}

NodePtr Scene::recreateNode(std::string_view typeName, std::string_view name, Node* parent, unsigned long id)
{
    if (id == 0 || m_byId.count(id)) throw SceneError("node id " + std::to_string(id) + " is in use");
    NodeType* type = TypeRegistry::instance().find(typeName);
    if (!type) throw SceneError("unknown node type \"" + std::string(typeName) + "\"");
    return createOfType(*type, name, parent, id);
}

NodePtr Scene::createOfType(const NodeType& type, std::string_view name, Node* parent, unsigned long id)
{
    if (id != 0 && m_byId.count(id)) throw SceneError("node id " + std::to_string(id) + " is in use");
    checkPlace(type, name, parent);
    NodePtr node = type.instantiate();
    place(node, name, parent, id);
    return node;
}

void Scene::addInstantiated(const NodePtr& node, std::string_view name, Node* parent)
{
    if (node->alive() || node->m_id != 0) throw SceneError("node \"" + node->name() + "\" was in the scene already");
    checkPlace(node->type(), name, parent);
    place(node, name, parent, 0);
}

void Scene::checkPlace(const NodeType& type, std::string_view name, Node* parent) const
{
    if (type.isAbstract()) throw SceneError("node type \"" + type.name() + "\" is abstract; no node of it can be created");
    if (!name.empty() && !isValidName(name))
        throw SceneError("\"" + std::string(name) +
                         "\" is not a valid node name (letters, digits and underscores, not starting with a digit)");
    if (parent) {
        if (!type.isDag())
            throw SceneError("node type \"" + type.name() + "\" is not a DAG type; it cannot have a parent");
        if (!parent->alive() || !parent->isDag())
            throw SceneError("\"" + parent->name() + "\" is not a DAG node; it cannot be a parent");
    }
}

void Scene::place(const NodePtr& node, std::string_view name, Node* parent, unsigned long id)
{
    node->m_name = uniqueName(name, node->type().name());
    node->m_id = id ? id : ++m_lastId;
    insert(node, node->isDag() ? (parent ? parent : m_world.get()) : nullptr);
    node->m_alive = true;
    m_modified = true;
    node->postConstructor();
}

void Scene::insert(const NodePtr& node, Node* parent)
{
    ++m_layoutChanges;
    m_nodes.add(node);
    m_byName[node->m_name] = node.get();
    m_names.add(node->m_name);
    m_byId[node->m_id] = node.get();
    if (parent) {
        node->m_parent = parent;
        parent->m_children.append(*node);
    }
}

void Scene::detach(Node& node)
{
    if (!node.m_parent) return;
    ChildList& siblings = node.m_parent->m_children;
    siblings.takeOut(siblings.slotOf(node));
    node.m_parent = nullptr;
}

void Scene::removeOne(Node& node, Keep keep)
{
    ++m_layoutChanges;
    for (const auto& observer : m_removalObservers) observer(node);
    disconnectAll(node);
    if (keep == Keep::No) node.removed();
    // Its children left before it; a parent that stays loses its dead children in
    // one pass when the whole deletion is done (deleteNodes).
    for (Node* child : node.m_children) child->m_parent = nullptr;
    node.m_children.clear();
    m_byName.erase(node.m_name);
    m_names.remove(node.m_name);
    m_byId.erase(node.m_id);
    node.m_alive = false;
    m_nodes.remove(node);
}

std::vector<Node*> Scene::topmost(const std::vector<Node*>& nodes)
{
    const std::unordered_set<const Node*> given(nodes.begin(), nodes.end());
    // Whether a node has a given node above it, kept for every node a walk up
    // passes, so each ancestor is visited once however many given nodes lie below
    // it (every node of a deep chain named costs the chain, not its square).
    std::unordered_map<const Node*, bool> belowGiven;
    std::vector<const Node*> path;
    std::unordered_set<const Node*> taken;
    std::vector<Node*> roots;
    for (Node* node : nodes) {
        path.clear();
        bool below = false;
        for (const Node* at = node;;) {
            path.push_back(at);
            const Node* up = at->m_parent;
            if (!up) break;
            if (given.count(up)) {
                below = true;
                break;
            }
            if (const auto known = belowGiven.find(up); known != belowGiven.end()) {
                below = known->second;
                break;
            }
            at = up;
        }
        for (const Node* n : path) belowGiven[n] = below;
        if (!below && taken.insert(node).second) roots.push_back(node);
    }
    return roots;
}

void Scene::deleteNode(Node& node, Keep keep) { deleteNodes({&node}, keep); }

void Scene::deleteNodes(const std::vector<Node*>& nodes, Keep keep)
{
    for (Node* node : nodes) {
        if (node == m_world.get()) throw SceneError("the world cannot be deleted");
        if (!node->alive()) throw SceneError("node \"" + node->name() + "\" was deleted already");
    }
    const std::vector<Node*> roots = topmost(nodes);
    // Root by root, each node after the nodes below it, so every node leaves while
    // its parent is still there. `order` owns them all until the end.
    std::vector<NodePtr> order;
    for (Node* root : roots) {
        const size_t first = order.size();
        std::vector<Node*> pending{root};
        while (!pending.empty()) {
            Node* n = pending.back();
            pending.pop_back();
            order.push_back(shared(*n));
            for (Node* child : n->m_children) pending.push_back(child);
        }
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(first), order.end());
    }
    std::unordered_map<Node*, std::vector<Node*>> rootsByParent;
    for (Node* root : roots)
        if (root->m_parent) rootsByParent[root->m_parent].push_back(root);
    for (const auto& observer : m_deletionObservers) observer(order);
    for (const NodePtr& node : order)
        if (node->alive()) removeOne(*node, keep);
    for (auto& [parent, gone] : rootsByParent)
        if (parent->alive()) dropChildren(*parent, gone); // else an observer deleted it along the way
    m_modified = true;
}

void Scene::dropChildren(Node& parent, const std::vector<Node*>& gone)
{
    // By their slots, so the siblings that stay are neither read nor moved: each
    // leaves a hole.
    std::vector<size_t> slots;
    slots.reserve(gone.size());
    for (Node* child : gone)
        if (child->m_parent == &parent && !child->alive()) slots.push_back(parent.m_children.slotOf(*child)); // else taken out already
    for (Node* child : gone)
        if (child->m_parent == &parent && !child->alive()) child->m_parent = nullptr;
    std::sort(slots.begin(), slots.end());
    parent.m_children.takeOut(slots);
}

void Scene::reviveNode(const NodePtr& node, std::string_view name, Node* parent)
{
    if (node->alive()) throw SceneError("node \"" + node->name() + "\" is in the scene already");
    if (m_byId.count(node->m_id)) throw SceneError("node id " + std::to_string(node->m_id) + " is in use");
    if (parent && (!parent->alive() || !parent->isDag()))
        throw SceneError("\"" + parent->name() + "\" is not a DAG node; it cannot be a parent");
    node->m_name = uniqueName(name, node->type().name());
    insert(node, node->isDag() ? (parent ? parent : m_world.get()) : nullptr);
    node->m_alive = true;
    m_modified = true;
}

void Scene::releaseDeleted(Node& node)
{
    if (!node.alive()) node.removed();
}

std::string Scene::rename(Node& node, std::string_view name)
{
    if (&node == m_world.get()) throw SceneError("the world cannot be renamed");
    if (!node.alive()) throw SceneError("node \"" + node.name() + "\" was deleted");
    if (!isValidName(name))
        throw SceneError("\"" + std::string(name) +
                         "\" is not a valid node name (letters, digits and underscores, not starting with a digit)");
    if (node.m_name == name) return node.m_name;
    m_byName.erase(node.m_name);
    m_names.remove(node.m_name);
    node.m_name = uniqueName(name, node.type().name());
    m_byName[node.m_name] = &node;
    m_names.add(node.m_name);
    ++m_layoutChanges;
    m_modified = true;
    return node.m_name;
}

void Scene::reparent(Node& child, Node* parent)
{
    Node* target = parent ? parent : m_world.get();
    if (&child == m_world.get()) throw SceneError("the world cannot be parented");
    if (!child.alive() || !child.isDag()) throw SceneError("\"" + child.name() + "\" is not a DAG node; it cannot be parented");
    if (!target->alive() || !target->isDag()) throw SceneError("\"" + target->name() + "\" is not a DAG node; it cannot be a parent");
    if (target == &child || child.isAncestorOf(*target))
        throw SceneError("\"" + child.name() + "\" cannot be parented under itself or below itself");
    if (child.m_parent == target) return;
    ++m_layoutChanges;
    detach(child);
    child.m_parent = target;
    target->m_children.append(child);
    placementChanged(child);
    m_modified = true;
}

void Scene::setChildIndex(Node& child, size_t index) { moveChild(child, index); }

size_t Scene::moveChild(Node& child, size_t index)
{
    if (!child.m_parent) return 0;
    ChildList& siblings = child.m_parent->m_children;
    const size_t to = std::min(index, siblings.size() - 1);
    if (child.childIndex() == to) return 0;
    ++m_layoutChanges;
    // Into a hole beside its place when there is one (an undo finds the one its
    // removal left), else only the slots up to the nearest hole move.
    return siblings.move(child, to);
}

void Scene::setChildIndices(std::vector<std::pair<size_t, Node*>> places)
{
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::unordered_map<Node*, std::vector<std::pair<size_t, Node*>>> byParent;
    for (const auto& place : places)
        if (place.second->m_parent) byParent[place.second->m_parent].push_back(place);
    for (auto& entry : byParent) {
        // Named, not a structured binding: the lambda below captures it.
        Node* parent = entry.first;
        const std::vector<std::pair<size_t, Node*>>& moving = entry.second;
        const ChildList& children = parent->m_children;
        // One at a time (each into a hole, or shifting slots up to the nearest);
        // once that has shifted more than the parent has children, one pass does
        // the rest together.
        size_t shifted = 0;
        size_t done = 0;
        for (; done < moving.size() && shifted <= children.size(); ++done)
            shifted += moveChild(*moving[done].second, moving[done].first);
        if (done == moving.size()) continue;
        ++m_layoutChanges;
        std::unordered_set<const Node*> moved;
        for (size_t k = done; k < moving.size(); ++k) moved.insert(moving[k].second);
        std::vector<Node*> placed;
        placed.reserve(children.size());
        size_t next = done;
        const auto putMoving = [&] {
            for (; next < moving.size() && moving[next].first <= placed.size(); ++next) placed.push_back(moving[next].second);
        };
        for (Node* child : children) {
            if (moved.count(child)) continue;
            putMoving();
            placed.push_back(child);
        }
        for (putMoving(); next < moving.size(); ++next) placed.push_back(moving[next].second);
        parent->m_children.assign(std::move(placed));
    }
}

Node* Scene::find(std::string_view name) const
{
    if (name.empty()) return nullptr;
    bool absolute = name.front() == '|';
    std::vector<std::string_view> parts;
    size_t start = absolute ? 1 : 0;
    while (start <= name.size()) {
        size_t bar = name.find('|', start);
        if (bar == std::string_view::npos) bar = name.size();
        parts.push_back(name.substr(start, bar - start));
        start = bar + 1;
    }
    auto it = m_byName.find(std::string(parts.back()));
    if (it == m_byName.end()) return nullptr;
    Node* node = it->second;
    if (parts.size() == 1 && !absolute) return node;
    // Check the path's ancestors from the end up.
    const Node* up = node;
    for (size_t i = parts.size() - 1; i-- > 0;) {
        up = up->m_parent;
        if (!up || up->isWorld() || up->m_name != parts[i]) return nullptr;
    }
    if (absolute && up->m_parent && !up->m_parent->isWorld()) return nullptr;
    return node;
}

NodePtr Scene::shared(const Node& node) const
{
    return std::const_pointer_cast<Node>(node.shared_from_this());
}

std::vector<Node*> Scene::nodesOfType(std::string_view typeName) const
{
    std::vector<Node*> found;
    for (const auto& node : m_nodes)
        if (node->type().name() == typeName) found.push_back(node.get());
    return found;
}

void Scene::newScene()
{
    clear();
    for (const auto& hook : m_newSceneHooks) hook(*this);
    for (const auto& node : m_nodes) node->m_default = true;
    m_modified = false;
    m_sceneMade = true;
    m_fileName.clear();
}

void Scene::clear()
{
    // Everything leaves as one deletion: the observers hear it once, not once per
    // top-level node (each hearing may cost as much as what is still selected).
    // Newest first: the top-level node above the newest node, with everything
    // below it, then the same for what is left. Each node's top is found once,
    // however deep the hierarchy.
    std::vector<Node*> newestFirst;
    for (const NodePtr& node : m_nodes) newestFirst.push_back(node.get());
    std::reverse(newestFirst.begin(), newestFirst.end());
    std::unordered_map<const Node*, Node*> topOf;
    std::vector<Node*> tops;
    for (Node* node : newestFirst) {
        std::vector<const Node*> path;
        Node* top = node;
        for (;;) {
            if (auto known = topOf.find(top); known != topOf.end()) {
                top = known->second;
                break;
            }
            path.push_back(top);
            if (!top->m_parent || top->m_parent->isWorld()) {
                tops.push_back(top);
                break;
            }
            top = top->m_parent;
        }
        for (const Node* n : path) topOf[n] = top;
    }
    if (!tops.empty()) deleteNodes(tops);
    m_modified = false;
}

void Scene::addNewSceneHook(NewSceneHook hook)
{
    m_newSceneHooks.push_back(std::move(hook));
    if (m_sceneMade && !m_modified) {
        m_newSceneHooks.back()(*this);
        for (const auto& node : m_nodes) node->m_default = true;
        m_modified = false;
    }
}

void Scene::addRemovalObserver(RemovalObserver observer) { m_removalObservers.push_back(std::move(observer)); }

void Scene::addDeletionObserver(DeletionObserver observer) { m_deletionObservers.push_back(std::move(observer)); }

} // namespace dvhost::scene
