#include "scene/Scene.h"

#include <algorithm>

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

NodePtr Scene::createOfType(const NodeType& nodeType, std::string_view name, Node* parent, unsigned long id)
{
    const NodeType* type = &nodeType;
    if (id != 0 && m_byId.count(id)) throw SceneError("node id " + std::to_string(id) + " is in use");
    if (type->isAbstract()) throw SceneError("node type \"" + type->name() + "\" is abstract; no node of it can be created");
    if (!name.empty() && !isValidName(name))
        throw SceneError("\"" + std::string(name) +
                         "\" is not a valid node name (letters, digits and underscores, not starting with a digit)");
    if (parent) {
        if (!type->isDag())
            throw SceneError("node type \"" + type->name() + "\" is not a DAG type; it cannot have a parent");
        if (!parent->alive() || !parent->isDag())
            throw SceneError("\"" + parent->name() + "\" is not a DAG node; it cannot be a parent");
    }
    NodePtr node = type->instantiate();
    node->m_name = uniqueName(name, type->name());
    node->m_id = id ? id : ++m_lastId;
    insert(node, type->isDag() ? (parent ? parent : m_world.get()) : nullptr);
    node->m_alive = true;
    m_modified = true;
    node->postConstructor();
    return node;
}

void Scene::insert(const NodePtr& node, Node* parent)
{
    m_nodes.push_back(node);
    m_byName[node->m_name] = node.get();
    m_names.add(node->m_name);
    m_byId[node->m_id] = node.get();
    if (parent) {
        node->m_parent = parent;
        parent->m_children.push_back(node.get());
    }
}

void Scene::detach(Node& node)
{
    if (!node.m_parent) return;
    // From the end, as above: deleting the newest child of many costs nothing per child.
    auto& siblings = node.m_parent->m_children;
    auto it = std::find(siblings.rbegin(), siblings.rend(), &node);
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
    node.m_parent = nullptr;
}

void Scene::removeOne(Node& node, Keep keep)
{
    for (const auto& observer : m_removalObservers) observer(node);
    disconnectAll(node);
    if (keep == Keep::No) node.removed();
    detach(node);
    m_byName.erase(node.m_name);
    m_names.remove(node.m_name);
    m_byId.erase(node.m_id);
    node.m_alive = false;
    // From the end: the newest nodes are the ones most often deleted (a new scene
    // deletes newest first), so that costs nothing per node.
    auto it = std::find_if(m_nodes.rbegin(), m_nodes.rend(), [&](const NodePtr& n) { return n.get() == &node; });
    if (it != m_nodes.rend()) m_nodes.erase(std::next(it).base()); // may release the last owner of the node
}

void Scene::deleteNode(Node& node, Keep keep)
{
    if (&node == m_world.get()) throw SceneError("the world cannot be deleted");
    if (!node.alive()) throw SceneError("node \"" + node.name() + "\" was deleted already");
    // Children first, so every node leaves while its parent is still there.
    std::vector<NodePtr> order;
    std::vector<Node*> pending{&node};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        order.push_back(shared(*n));
        for (Node* child : n->m_children) pending.push_back(child);
    }
    for (const auto& observer : m_deletionObservers) observer(order);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->alive()) removeOne(**it, keep);
    m_modified = true;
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
    detach(child);
    child.m_parent = target;
    target->m_children.push_back(&child);
    placementChanged(child);
    m_modified = true;
}

void Scene::setChildIndex(Node& child, size_t index)
{
    if (!child.m_parent) return;
    auto& siblings = child.m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &child), siblings.end());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), &child);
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

Node* Scene::findById(unsigned long id) const
{
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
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
    // Everything leaves: the observers hear it once, not once per top-level node
    // (each hearing may cost as much as what is still selected).
    if (!m_nodes.empty()) {
        const std::vector<NodePtr> leaving = m_nodes;
        for (const auto& observer : m_deletionObservers) observer(leaving);
    }
    while (!m_nodes.empty()) {
        // Newest first; a DAG node takes what is below it along.
        Node& last = *m_nodes.back();
        Node* top = &last;
        while (top->m_parent && !top->m_parent->isWorld()) top = top->m_parent;
        deleteNode(*top);
    }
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
