#include <maya/MItDependencyGraph.h>

#include <algorithm>
#include <deque>

#include "core/MainThread.h"
#include "scene/graph/Graph.h"
#include "api/Bridge.h"
#include "api/HandleAccess.h"

using namespace dvhost::scene;

namespace {

struct Step {
    Node* node;
    PlugRef via; // the plug the node was reached through (null at node level)
};

// The nodes one step away at node level, in connection order.
std::vector<Step> nodeNeighbours(Node& node, bool downstream)
{
    std::vector<Step> out;
    for (const auto& connection : node.connections()) {
        if (downstream && connection->source.node.get() == &node)
            out.push_back({connection->destination.node.get(), connection->destination});
        else if (!downstream && connection->destination.node.get() == &node)
            out.push_back({connection->source.node.get(), connection->source});
    }
    return out;
}

// At plug level: from a plug, through the plugs of its node it affects (or is
// affected by, upstream), to the plugs connected to those.
std::vector<Step> plugNeighbours(const PlugRef& plug, bool downstream)
{
    std::vector<PlugRef> local{plug};
    std::vector<const Attribute*> related;
    if (downstream) plug.node->type().collectAffected(*plug.attribute, related);
    else plug.node->type().collectAffecting(*plug.attribute, related);
    for (const Attribute* a : related) local.push_back({plug.node, a, {}});
    std::vector<Step> out;
    for (const PlugRef& p : local) {
        if (downstream) {
            for (const auto& connection : outputsOf(p))
                out.push_back({connection->destination.node.get(), connection->destination});
        } else if (auto input = inputOf(p)) {
            out.push_back({input->source.node.get(), input->source});
        }
    }
    return out;
}

} // namespace

MItDependencyGraph::MItDependencyGraph(const MObject& rootNode, MFn::Type filter, Direction direction,
                                       Traversal traversal, Level level, MStatus* status)
    : m_filter(filter), m_direction(direction), m_traversal(traversal), m_level(level)
{
    // Callers search from every item they are given (the manip search of a walk),
    // and most selected objects have no connections and are not of the kind looked
    // for: that answer is given here, with no call. Everything else starts below.
    const Node* root = dvhost::knownOnMainThread() ? liveNodeOf(rootNode) : nullptr;
    if (root && root->connections().empty() && m_filter != MFn::kInvalid && !root->hasFn(m_filter)) {
        m_root = rootNode;
        dvSetStatus(status, MStatus::kFailure);
        return;
    }
    start(rootNode, status);
}

void MItDependencyGraph::start(const MObject& rootNode, MStatus* status)
{
    // The thread is checked before the root handle is copied: a handle's count is
    // the main thread's.
    DV_MAIN_THREAD_ONLY_STATUS("MItDependencyGraph::MItDependencyGraph", status, );
    m_root = rootNode;
    Node* root = liveNodeOf(m_root);
    if (!root) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return;
    }
    walk(*root, nullptr);
    dvSetStatus(status, m_items.empty() ? MStatus::kFailure : MStatus::kSuccess);
}

MItDependencyGraph::MItDependencyGraph(const MPlug& rootPlug, MFn::Type filter, Direction direction,
                                       Traversal traversal, Level level, MStatus* status)
    : m_filter(filter), m_direction(direction), m_traversal(traversal), m_level(level)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItDependencyGraph::MItDependencyGraph", status, );
    m_root = rootPlug.node(); // after the thread check, as above
    if (toPlugRef(rootPlug).isNull()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return;
    }
    if (Node* root = liveNodeOf(m_root)) walk(*root, &rootPlug);
    dvSetStatus(status, m_items.empty() ? MStatus::kFailure : MStatus::kSuccess);
}

void MItDependencyGraph::walk(Node& rootNode, const MPlug* rootPlug)
{
    bool downstream = m_direction == kDownstream;
    bool plugLevel = m_level == kPlugLevel && rootPlug && !rootPlug->isNull();
    Node* root = &rootNode;
    auto matches = [this](const Node& node) { return m_filter == MFn::kInvalid || node.hasFn(m_filter); };
    auto take = [this](Node& node, const PlugRef& via) {
        m_items.push_back({dvhost::handleOf(std::const_pointer_cast<Node>(node.shared_from_this())), toMPlug(via)});
    };
    auto rootVia = [rootPlug] { return rootPlug && !rootPlug->isNull() ? toPlugRef(*rootPlug) : PlugRef(); };
    // A node without connections is the whole walk: no work list for it, and no
    // plug unless it is taken.
    if (root->connections().empty()) {
        if (matches(*root)) take(*root, rootVia());
        return;
    }
    std::vector<Node*> visited;
    std::deque<Step> pending{{root, rootVia()}};
    while (!pending.empty()) {
        Step step;
        if (m_traversal == kBreadthFirst) {
            step = pending.front();
            pending.pop_front();
        } else {
            step = pending.back();
            pending.pop_back();
        }
        if (!step.node->alive() || std::find(visited.begin(), visited.end(), step.node) != visited.end()) continue;
        visited.push_back(step.node);
        if (matches(*step.node)) take(*step.node, step.via);
        std::vector<Step> next = plugLevel && !step.via.isNull() ? plugNeighbours(step.via, downstream)
                                                                 : nodeNeighbours(*step.node, downstream);
        // Depth first takes the first neighbour next: push them in reverse.
        if (m_traversal == kBreadthFirst) pending.insert(pending.end(), next.begin(), next.end());
        else pending.insert(pending.end(), next.rbegin(), next.rend());
    }
}

bool MItDependencyGraph::isDone(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_position >= m_items.size();
}

MStatus MItDependencyGraph::next()
{
    if (m_position >= m_items.size()) return MStatus::kFailure;
    ++m_position;
    return MStatus::kSuccess;
}

MStatus MItDependencyGraph::reset()
{
    m_position = 0;
    return MStatus::kSuccess;
}

MObject MItDependencyGraph::thisNode(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MItDependencyGraph::thisNode", status, MObject());
    if (m_position >= m_items.size()) {
        dvSetStatus(status, MStatus::kFailure);
        return MObject();
    }
    dvSetStatus(status, MStatus::kSuccess);
    return m_items[m_position].node;
}

MPlug MItDependencyGraph::thisPlug(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MItDependencyGraph::thisPlug", status, MPlug());
    if (m_position >= m_items.size()) {
        dvSetStatus(status, MStatus::kFailure);
        return MPlug();
    }
    dvSetStatus(status, MStatus::kSuccess);
    return m_items[m_position].plug;
}

MObject MItDependencyGraph::rootNode(MStatus* status) const
{
    dvSetStatus(status, m_root.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return m_root;
}
