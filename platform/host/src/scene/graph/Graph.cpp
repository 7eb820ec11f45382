#include "scene/graph/Graph.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <tuple>

#include "core/ScopeExit.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/graph/DirtiedNodes.h"
#include "scene/graph/UnitConversion.h"

namespace dvhost::scene {

namespace {

// DAG nodes with a connected input dirtied since the last refresh, each once, so
// that a refresh costs what changed rather than the size of the scene.
std::vector<std::weak_ptr<Node>> g_awaitingRefresh;

void awaitRefresh(Node& node)
{
    if (!node.isDag() || GraphAccess::awaitsRefresh(node)) return;
    GraphAccess::awaitsRefresh(node) = true;
    g_awaitingRefresh.push_back(node.weak_from_this());
}

unsigned long g_serial = 0;
// Plugs whose compute is running; asking for one of them again reads its stored value.
std::vector<PlugRef> g_computing;

using PlugKey = std::tuple<const Node*, const Attribute*, std::vector<unsigned>>;
PlugKey keyOf(const PlugRef& plug) { return {plug.node.get(), plug.attribute, plug.indices}; }

void requireLive(const PlugRef& plug)
{
    if (plug.isNull()) throw SceneError("no plug given");
    if (!plug.node->alive()) throw SceneError("plug \"" + plug.name() + "\" belongs to a deleted node");
}

bool overlaps(const PlugRef& a, const PlugRef& b) { return a.isWithin(b) || b.isWithin(a); }

bool anyShape(const PlugRef& plug) { return plug.attribute->anyNumericShape; }

// The plug at the other end that corresponds to `inner`, which lies within `from`.
// A plug that takes any numeric shape has no parts: it stands whole for every part
// of the other end, and the other end whole for it.
PlugRef mapAcross(const PlugRef& from, const PlugRef& to, const PlugRef& inner)
{
    if (anyShape(from) || anyShape(to)) return to;
    std::vector<const Attribute*> chain;
    for (const Attribute* a = inner.attribute; a && a != from.attribute; a = a->parent()) chain.push_back(a);
    std::reverse(chain.begin(), chain.end());
    std::vector<unsigned> extra(inner.indices.begin() + static_cast<std::ptrdiff_t>(from.indices.size()), inner.indices.end());
    PlugRef out = to;
    size_t next = 0;
    if (from.isWholeArray() && next < extra.size()) out.indices.push_back(extra[next++]);
    for (const Attribute* a : chain) {
        out.attribute = out.attribute->children()[static_cast<size_t>(a->childIndex())].get();
        if (a->array && next < extra.size()) out.indices.push_back(extra[next++]);
    }
    return out;
}

// Calls `visit` with each leaf of the plug in child order, whole arrays expanded
// into their existing elements.
template <class Visit>
void forEachLeaf(const PlugRef& plug, Visit&& visit)
{
    if (plug.isWholeArray()) {
        for (unsigned index : plug.node->elementIndices(plug)) forEachLeaf(plug.element(index), visit);
        return;
    }
    if (plug.attribute->isLeaf()) {
        visit(plug);
        return;
    }
    // One plug re-aimed at each child: the children of a compound share its indices.
    PlugRef child = plug;
    for (const auto& attribute : plug.attribute->children()) {
        child.attribute = attribute.get();
        if (attribute->isLeaf() && !attribute->array) visit(child);
        else forEachLeaf(child, visit);
    }
}

std::vector<PlugRef> expandedLeaves(const PlugRef& plug)
{
    std::vector<PlugRef> out;
    forEachLeaf(plug, [&](const PlugRef& leaf) { out.push_back(leaf); });
    return out;
}

// The value converted to the leaf's kind and held within its range; false when
// the kinds do not mix.
bool fitTo(const Attribute& leaf, const DataValue& value, DataValue& out)
{
    if (!convertLike(leaf.defaultValue(), value, out)) return false;
    if (isNumeric(out) && (leaf.minimum || leaf.maximum)) {
        double v = toDouble(out);
        if (leaf.minimum && v < *leaf.minimum) convertLike(leaf.defaultValue(), DataValue(*leaf.minimum), out);
        if (leaf.maximum && v > *leaf.maximum) convertLike(leaf.defaultValue(), DataValue(*leaf.maximum), out);
    }
    return true;
}

DataValue readStored(const PlugRef& leaf)
{
    if (leaf.attribute->internal) {
        DataValue value;
        if (leaf.node->getInternal(leaf, value)) return value;
    }
    if (const DataSlot* slot = leaf.node->data().slot(leaf)) return slot->value;
    return leaf.attribute->defaultValue();
}

void writeStored(const PlugRef& leaf, const DataValue& value)
{
    if (leaf.attribute->internal && leaf.node->setInternal(leaf, value)) {
        if (DataSlot* slot = leaf.node->data().slot(leaf, false)) slot->dirty = false;
    } else if (DataSlot* slot = leaf.node->data().slot(leaf, true)) {
        slot->value = value;
        slot->dirty = false;
    }
    leaf.node->cleaned(*leaf.attribute);
}

void markDirty(const PlugRef& plug)
{
    if (DataSlot* slot = plug.node->data().slot(plug, false)) slot->markDirty();
}

// The plug an affected attribute stands for: the same element where its lineage
// shares arrays with the changed plug, otherwise the whole of its first array
// that the changed plug does not index.
PlugRef affectedPlug(const PlugRef& changed, const Attribute& affected)
{
    int depth = affected.arrayDepth();
    if (depth == 0) return {changed.node, &affected, {}};
    auto changedLine = changed.attribute->lineage();
    auto affectedLine = affected.lineage();
    std::vector<unsigned> indices;
    for (size_t i = 0; i < changedLine.size() && i < affectedLine.size() && changedLine[i] == affectedLine[i]; ++i)
        if (changedLine[i]->array && indices.size() < changed.indices.size()) indices.push_back(changed.indices[indices.size()]);
    int known = static_cast<int>(indices.size());
    if (known == depth || (known == depth - 1 && affected.array)) return {changed.node, &affected, indices};
    int arrays = 0;
    for (const Attribute* a : affectedLine)
        if (a->array && arrays++ == known) return {changed.node, a, indices};
    return {changed.node, &affected, indices};
}

// Calls `reach` with each destination of a connection from `plug` (or from
// within it / above it).
template <class Reach>
void forEachFed(const PlugRef& plug, Reach reach)
{
    for (const auto& connection : GraphAccess::list(*plug.node)) {
        if (connection->source.node != plug.node) continue;
        if (connection->source == plug) reach(connection->destination);
        else if (plug.isWithin(connection->source)) reach(mapAcross(connection->source, connection->destination, plug));
        else if (connection->source.isWithin(plug)) reach(connection->destination);
    }
}

// Calls `reach` with each plug one step downstream of `plug` and whether a
// connection led there: the plugs of its node it affects, and the plugs it feeds.
template <class Reach>
void forEachDownstream(const PlugRef& plug, Reach reach)
{
    for (const Attribute* a : plug.node->type().affectedByChangeOf(*plug.attribute)) reach(affectedPlug(plug, *a), false);
    forEachFed(plug, [&](const PlugRef& destination) { reach(destination, true); });
}

// Dirty propagation: from the changed plugs, through affects and connections, and
// from a node's world-space outputs to those of the DAG nodes below it. A reached
// plug that was dirty already ends the walk there, as what it feeds is dirty too
// (a computed output is dirty from when its slot is made until it is first
// computed, and nothing downstream can have pulled it before);
// each node still hears of every plug reached (Node::dirtied), so that what it keeps
// follows, and decides whether the nodes below it must hear that they moved.
// Edits run this on every change, so it allocates nothing once warm.
class DirtyWalk {
public:
    DirtyWalk() { m_work.swap(spare()); }
    ~DirtyWalk()
    {
        m_work.clear();
        m_work.swap(spare());
    }
    DirtyWalk(const DirtyWalk&) = delete;
    DirtyWalk& operator=(const DirtyWalk&) = delete;

    // The start is walked from whether or not it was dirty already.
    void from(const PlugRef& start)
    {
        dirtied::told(*start.node, start.attribute->worldSpace);
        tell(*start.node, *start.attribute);
        m_work.push_back(start);
        drain();
    }

    // The node heard that its place in the world changed: the DAG nodes below it
    // hear it too, and the walk goes on from their world-space outputs.
    void fromBelow(Node& node)
    {
        reachBelow(node);
        drain();
    }

private:
    // A walk started while another runs (none does today) takes a vector of its own.
    static std::vector<PlugRef>& spare()
    {
        static std::vector<PlugRef> vector;
        return vector;
    }

    void drain()
    {
        while (!m_work.empty()) {
            PlugRef plug = std::move(m_work.back());
            m_work.pop_back();
            for (const Attribute* a : plug.node->type().affectedByChangeOf(*plug.attribute))
                if (!reachUnindexed(plug, *a)) reach(affectedPlug(plug, *a));
            forEachFed(plug, [this](const PlugRef& destination) {
                dirtied::told(*destination.node, destination.attribute->worldSpace);
                awaitRefresh(*destination.node);
                reach(destination);
            });
        }
    }

    // An affected attribute outside arrays, on the changed plug's own node: most
    // of them are dirty already (a transform's matrices after its first move),
    // so the plug is built only when the walk goes on from it.
    bool reachUnindexed(const PlugRef& changed, const Attribute& affected)
    {
        if (affected.arrayDepth() != 0) return false;
        Node& node = *changed.node;
        DataSlot* slot = node.data().slot(affected);
        if (!slot) return false;
        tell(node, affected);
        if (slot->markDirty()) m_work.push_back({changed.node, &affected, {}});
        return true;
    }

    void reach(PlugRef plug)
    {
        tell(*plug.node, *plug.attribute);
        if (DataSlot* slot = plug.node->data().slot(plug, false)) {
            if (!slot->markDirty()) return;
        } else {
            // A plug without a slot cannot remember being dirty: walk on from it once per walk.
            if (std::find(m_slotless.begin(), m_slotless.end(), plug) != m_slotless.end()) return;
            m_slotless.push_back(plug);
        }
        m_work.push_back(std::move(plug));
    }

    void tell(Node& node, const Attribute& attribute)
    {
        if (node.dirtied(attribute) && attribute.worldSpace) reachBelow(node);
    }

    void reachBelow(Node& node)
    {
        for (Node* child : node.children()) {
            dirtied::told(*child, true);
            for (const Attribute* output : child->type().worldSpaceOutputs()) reach(child->plug(*output));
        }
    }

    std::vector<PlugRef> m_work;
    std::vector<PlugRef> m_slotless;
};

// A walk from a plug outside arrays, on a node without connections, whose
// affected plugs are all dirty already (a transform moved again before anything
// read its matrices through the graph) dirties nothing: it only tells the node
// of the plug and of each affected one, in the walk's order. Edits of large
// selections take this path on every move, so it builds no plug and no work list.
// False, having told nothing, when the walk must run.
bool tellWithoutWalking(Node& node, const Attribute& attribute)
{
    if (!GraphAccess::list(node).empty() || attribute.arrayDepth() != 0) return false;
    const std::vector<const Attribute*>* affected = node.type().affectedTopLevelLeaves(attribute);
    if (!affected) return false;
    for (const Attribute* a : *affected) {
        const DataSlot* slot = node.data().rootSlot(a->rootIndex());
        if (!slot || !slot->dirty) return false;
    }
    dirtied::told(node, attribute.worldSpace);
    auto tell = [&node](const Attribute& a) {
        if (node.dirtied(a) && a.worldSpace && !node.children().empty()) DirtyWalk().fromBelow(node);
    };
    tell(attribute);
    for (const Attribute* a : *affected) tell(*a);
    return true;
}

void propagateFrom(const PlugRef& changed)
{
    if (changed.indices.empty() && tellWithoutWalking(*changed.node, *changed.attribute)) return;
    DirtyWalk walk;
    walk.from(changed);
}

// Walks everything a change of `start` reaches, whether dirty or not; `visit` sees
// each reached plug once. For questions about the graph's shape (would a
// connection make a cycle), not for edits.
template <class Visit>
void walkDownstream(const PlugRef& start, Visit visit)
{
    std::set<PlugKey> seen{keyOf(start)};
    std::vector<PlugRef> work{start};
    while (!work.empty()) {
        PlugRef plug = work.back();
        work.pop_back();
        forEachDownstream(plug, [&](const PlugRef& reached, bool) {
            if (!seen.insert(keyOf(reached)).second) return;
            visit(reached);
            work.push_back(reached);
        });
    }
}

bool isBeingComputed(const PlugRef& plug)
{
    return std::any_of(g_computing.begin(), g_computing.end(), [&](const PlugRef& p) { return overlaps(p, plug); });
}

void evaluate(const PlugRef& plug);

// Runs the node's compute for the plug; a plug already being computed is not asked again.
MStatus computeAt(const PlugRef& plug)
{
    if (isBeingComputed(plug)) return MStatus::kSuccess;
    g_computing.push_back(plug);
    const ScopeExit computed([] { g_computing.pop_back(); });
    return plug.node->compute(plug, plug.node->data());
}

bool hasInputWithin(const PlugRef& plug)
{
    for (const auto& connection : GraphAccess::list(*plug.node))
        if (connection->destination.node == plug.node && connection->destination.isWithin(plug)) return true;
    return false;
}

// The numbers a plug holds: a list the node keeps for one that takes any numeric
// shape, otherwise its leaves in child order.
std::vector<double> numbersOf(const PlugRef& plug)
{
    if (anyShape(plug)) return plug.node->numbers(plug);
    std::vector<double> out;
    for (const PlugRef& leaf : plug.leaves()) out.push_back(toDouble(readStored(leaf)));
    return out;
}

void writeNumbers(const PlugRef& plug, std::vector<double> numbers)
{
    if (anyShape(plug)) return plug.node->setNumbers(plug, std::move(numbers));
    auto leaves = plug.leaves();
    DataValue converted;
    for (size_t i = 0; i < leaves.size() && i < numbers.size(); ++i)
        if (convertLike(leaves[i].attribute->defaultValue(), DataValue(numbers[i]), converted))
            writeStored(leaves[i], converted);
}

// Copies the values of `from` into the matching plug `to`, leaf by leaf, element by
// element. Values cross a connection unchanged: an angle meets a plain number only
// through a conversion node (UnitConversion.h), which converts them itself.
void copyValues(const PlugRef& from, const PlugRef& to)
{
    if (anyShape(from) || anyShape(to)) return writeNumbers(to, numbersOf(from));
    if (from.isWholeArray()) {
        for (unsigned index : from.node->elementIndices(from)) copyValues(from.element(index), to.element(index));
        return;
    }
    auto sources = from.leaves();
    auto targets = to.leaves();
    for (size_t i = 0; i < sources.size() && i < targets.size(); ++i) {
        if (sources[i].isWholeArray()) {
            copyValues(sources[i], targets[i]);
            continue;
        }
        DataValue converted;
        if (convertLike(targets[i].attribute->defaultValue(), readStored(sources[i]), converted))
            writeStored(targets[i], converted);
    }
}

// Evaluation pulls by recursion: a plug asks its source, a compute its inputs. So
// that a long chain cannot exhaust the stack, every this many levels the rest of
// the way upstream is evaluated first, farthest first, by a walk that does not
// recurse; the recursion then finds its inputs clean.
constexpr int kEvaluationDepthStep = 64;
int g_evaluationDepth = 0;

struct EvaluationDepth {
    EvaluationDepth() { ++g_evaluationDepth; }
    ~EvaluationDepth() { --g_evaluationDepth; }
    EvaluationDepth(const EvaluationDepth&) = delete;
    EvaluationDepth& operator=(const EvaluationDepth&) = delete;
    bool atStep() const { return g_evaluationDepth % kEvaluationDepthStep == 0; }
};

// Calls `visit` with each dirty plug one step upstream of `plug`: its source, the
// children of a compound, or the attributes of its node that affect it.
template <class Visit>
void forEachDirtyUpstream(const PlugRef& plug, Visit visit)
{
    if (auto input = inputOf(plug)) {
        PlugRef source = mapAcross(input->destination, input->source, plug);
        if (source.node->alive() && isDirty(source)) visit(source);
        return;
    }
    if (plug.isWholeArray()) return;
    for (unsigned i = 0; !plug.attribute->isLeaf() && i < plug.attribute->children().size(); ++i)
        if (PlugRef child = plug.child(i); isDirty(child)) visit(child);
    std::vector<const Attribute*> affecting;
    plug.node->type().collectAffecting(*plug.attribute, affecting);
    for (const Attribute* a : affecting) {
        if (a->arrayDepth() != 0) continue; // elements are left to the recursion
        PlugRef input{plug.node, a, {}};
        if (isDirty(input)) visit(input);
    }
}

void evaluateUpstreamFirst(const PlugRef& plug)
{
    std::set<PlugKey> seen{keyOf(plug)};
    std::vector<std::pair<PlugRef, bool>> stack{{plug, false}}; // a plug, and whether its inputs are stacked
    std::vector<PlugRef> order;                                 // farthest upstream first
    while (!stack.empty()) {
        if (stack.back().second) {
            order.push_back(std::move(stack.back().first));
            stack.pop_back();
            continue;
        }
        stack.back().second = true;
        const PlugRef current = stack.back().first;
        forEachDirtyUpstream(current, [&](const PlugRef& upstream) {
            if (seen.insert(keyOf(upstream)).second) stack.emplace_back(upstream, false);
        });
    }
    order.pop_back(); // the plug itself: its caller evaluates it
    for (const PlugRef& upstream : order) evaluate(upstream);
}

void evaluate(const PlugRef& plug)
{
    if (!plug.node->alive()) return;
    EvaluationDepth depth;
    if (depth.atStep() && isDirty(plug)) evaluateUpstreamFirst(plug);
    if (auto input = inputOf(plug)) {
        if (!isDirty(plug)) return;
        // A plug that takes any numeric shape gives or takes its values whole, so
        // the part of a compound it feeds is fed with the rest of the compound.
        const PlugRef& target = anyShape(input->source) || anyShape(input->destination) ? input->destination : plug;
        PlugRef source = mapAcross(input->destination, input->source, target);
        if (!source.node->alive()) return;
        evaluate(source);
        copyValues(source, target);
        setClean(target);
        return;
    }
    if (plug.isWholeArray()) {
        for (unsigned index : plug.node->elementIndices(plug)) evaluate(plug.element(index));
        return;
    }
    bool compound = !plug.attribute->isLeaf();
    if (compound && hasInputWithin(plug)) {
        for (unsigned i = 0; i < plug.attribute->children().size(); ++i) evaluate(plug.child(i));
        if (!isDirty(plug)) return;
    }
    if (!isDirty(plug)) return;
    MStatus status = computeAt(plug);
    if (status || !plug.node->alive()) return;
    // A node that computes only the children of a compound is asked for each of them.
    if (compound && status == MStatus::kUnknownParameter) {
        for (unsigned i = 0; i < plug.attribute->children().size(); ++i) evaluate(plug.child(i));
        return;
    }
    // A node that does not compute the plug (or fails) leaves its stored value standing.
    setClean(plug);
}

// One number or a compound of numbers (no arrays), as a plug that takes any
// numeric shape accepts; such a plug holds numbers itself.
bool holdsNumbers(const PlugRef& plug)
{
    if (plug.isWholeArray()) return false;
    if (anyShape(plug)) return true;
    std::vector<const Attribute*> leaves;
    plug.attribute->collectLeaves(leaves);
    return std::all_of(leaves.begin(), leaves.end(),
                       [](const Attribute* leaf) { return leaf->kind() == AttrKind::Numeric && !leaf->array; });
}

bool shapesMatch(const PlugRef& a, const PlugRef& b)
{
    if (anyShape(a) || anyShape(b)) return holdsNumbers(a) && holdsNumbers(b);
    if (a.isWholeArray() != b.isWholeArray()) return false;
    const Attribute& x = *a.attribute;
    const Attribute& y = *b.attribute;
    if (x.kind() != y.kind()) return false;
    if (x.kind() != AttrKind::Compound) return true;
    if (x.children().size() != y.children().size()) return false;
    for (unsigned i = 0; i < x.children().size(); ++i) {
        PlugRef ca{a.node, x.children()[i].get(), a.indices};
        PlugRef cb{b.node, y.children()[i].get(), b.indices};
        if (!shapesMatch(ca, cb)) return false;
    }
    return true;
}

void checkWritableDestination(const PlugRef& destination)
{
    std::vector<const Attribute*> all{destination.attribute};
    destination.attribute->collectLeaves(all);
    for (const Attribute* a : all) {
        if (!a->writable)
            throw SceneError("\"" + destination.node->name() + "." + a->longName() +
                             "\" is not writable; it cannot be the destination of a connection");
        if (!a->connectable)
            throw SceneError("\"" + destination.node->name() + "." + a->longName() + "\" is not connectable");
    }
}

// By value: the lists it is erased from may hold its last owners.
void breakConnection(std::shared_ptr<Connection> connection)
{
    // The destination keeps the value it last took from the source.
    if (connection->source.node->alive()) evaluate(connection->destination);
    for (Node* node : {connection->source.node.get(), connection->destination.node.get()}) {
        auto& list = GraphAccess::list(*node);
        list.erase(std::remove(list.begin(), list.end(), connection), list.end());
    }
    setClean(connection->destination);
    connection->source.node->connectionBroken(connection->source, connection->destination, true);
    connection->destination.node->connectionBroken(connection->destination, connection->source, false);
    Scene::instance().setModified(true);
}

} // namespace

std::vector<DataValue> getValues(const PlugRef& plug)
{
    requireLive(plug);
    evaluate(plug);
    std::vector<DataValue> values;
    if (anyShape(plug)) {
        for (double number : numbersOf(plug)) values.emplace_back(number);
        return values;
    }
    forEachLeaf(plug, [&](const PlugRef& leaf) { values.push_back(readStored(leaf)); });
    return values;
}

size_t getDoubles(const PlugRef& plug, double* out, size_t capacity)
{
    requireLive(plug);
    evaluate(plug);
    if (anyShape(plug)) {
        auto numbers = numbersOf(plug);
        std::copy_n(numbers.begin(), std::min(capacity, numbers.size()), out);
        return numbers.size();
    }
    size_t count = 0;
    forEachLeaf(plug, [&](const PlugRef& leaf) {
        if (count < capacity) out[count] = toDouble(readStored(leaf));
        ++count;
    });
    return count;
}

DataValue getValue(const PlugRef& leaf)
{
    auto values = getValues(leaf);
    if (values.size() != 1) throw SceneError("\"" + leaf.name() + "\" holds " + std::to_string(values.size()) + " values, not one");
    return values.front();
}

std::vector<PlugRef> leavesOf(const PlugRef& plug)
{
    requireLive(plug);
    return expandedLeaves(plug);
}

DataValue storedValue(const PlugRef& leaf)
{
    requireLive(leaf);
    return readStored(leaf);
}

void setValues(const PlugRef& plug, std::span<const DataValue> values)
{
    requireLive(plug);
    if (plug.isWholeArray()) throw SceneError("\"" + plug.name() + "\" is an array; set its elements (\"" + plug.name() + "[0]\")");
    // Every value is checked before any is written, so a refused edit changes nothing.
    size_t count = 0;
    PlugRef misfit;
    size_t misfitAt = 0;
    DataValue converted;
    forEachLeaf(plug, [&](const PlugRef& leaf) {
        if (count < values.size() && misfit.isNull() && !fitTo(*leaf.attribute, values[count], converted)) {
            misfit = leaf;
            misfitAt = count;
        }
        ++count;
    });
    if (values.size() != count)
        throw SceneError("\"" + plug.name() + "\" takes " + std::to_string(count) + " value" + (count == 1 ? "" : "s") +
                         ", not " + std::to_string(values.size()));
    if (!misfit.isNull())
        throw SceneError("\"" + misfit.name() + "\" holds a " + kindName(misfit.attribute->defaultValue()) + " value; a " +
                         kindName(values[misfitAt]) + " value does not fit");
    size_t i = 0;
    forEachLeaf(plug, [&](const PlugRef& leaf) {
        fitTo(*leaf.attribute, values[i++], converted);
        writeStored(leaf, converted);
    });
    valuesStored(plug);
}

void valuesStored(const PlugRef& plug)
{
    propagateFrom(plug);
    Scene::instance().setModified(true);
}

void valuesStored(Node& node, const Attribute& attribute)
{
    if (!tellWithoutWalking(node, attribute)) DirtyWalk().from(node.plug(attribute));
    Scene::instance().setModified(true);
}

void setValue(const PlugRef& leaf, const DataValue& value) { setValues(leaf, std::span<const DataValue>(&value, 1)); }

bool isDirty(const PlugRef& plug)
{
    if (plug.isNull()) return false;
    const DataSlot* slot = plug.node->data().slot(plug);
    // A computed output not yet made was never computed: its first read computes it.
    if (!slot) return plug.node->type().isComputed(*plug.attribute);
    return slot->anyDirty();
}

void setClean(const PlugRef& plug)
{
    if (plug.isNull()) return;
    if (DataSlot* slot = plug.node->data().slot(plug, false)) slot->setDirty(false);
    plug.node->cleaned(*plug.attribute);
}

void dirtyPlug(const PlugRef& plug)
{
    requireLive(plug);
    markDirty(plug);
    if (inputOf(plug) || hasInputWithin(plug)) awaitRefresh(*plug.node);
    propagateFrom(plug);
}

bool isLocked(const PlugRef& plug)
{
    if (plug.isNull()) return false;
    for (const auto& lock : GraphAccess::locks(*plug.node))
        if (plug.isWithin({plug.node, lock.attribute, lock.indices})) return true;
    return false;
}

void setLocked(const PlugRef& plug, bool locked)
{
    requireLive(plug);
    auto& locks = GraphAccess::locks(*plug.node);
    auto same = [&](const auto& lock) { return lock.attribute == plug.attribute && lock.indices == plug.indices; };
    const bool held = std::any_of(locks.begin(), locks.end(), same);
    if (locked == held) return;
    if (locked) locks.push_back({plug.attribute, plug.indices});
    else std::erase_if(locks, same);
    Scene::instance().setModified(true);
}

std::vector<PlugRef> lockedPlugs(Node& node)
{
    std::vector<PlugRef> out;
    if (!node.alive()) return out;
    NodePtr self = Scene::instance().shared(node);
    for (const auto& lock : GraphAccess::locks(node)) out.push_back({self, lock.attribute, lock.indices});
    return out;
}

void checkUnlocked(const PlugRef& plug, const char* refused)
{
    requireLive(plug);
    for (const auto& lock : GraphAccess::locks(*plug.node)) {
        const PlugRef locked{plug.node, lock.attribute, lock.indices};
        if (overlaps(plug, locked))
            throw SceneError("\"" + (plug.isWithin(locked) ? plug : locked).name() + "\" is locked and cannot be " + refused);
    }
}

void checkEditable(const PlugRef& plug)
{
    checkUnlocked(plug, "set");
    Node& node = *plug.node;
    if (GraphAccess::list(node).empty()) return;
    for (const PlugRef& leaf : expandedLeaves(plug))
        if (PlugRef source = sourceOf(leaf); !source.isNull())
            throw SceneError("\"" + leaf.name() + "\" is connected from \"" + source.name() + "\" and cannot be set");
}

void placementChanged(Node& node)
{
    if (!node.alive() || !node.isDag()) return;
    NodePtr self = Scene::instance().shared(node);
    DirtyWalk walk;
    for (const Attribute* output : node.type().worldSpaceOutputs()) {
        PlugRef plug{self, output, {}};
        markDirty(plug);
        walk.from(plug);
    }
}

void worldChangedBelow(Node& node)
{
    if (!node.children().empty()) DirtyWalk().fromBelow(node);
}

void dirtyNode(Node& node)
{
    if (!node.alive()) throw SceneError("node \"" + node.name() + "\" was deleted");
    std::vector<PlugRef> tops;
    NodePtr self = Scene::instance().shared(node);
    for (const Attribute* attribute : node.attributes())
        if (!attribute->parent()) tops.push_back(PlugRef{self, attribute, {}});
    for (const auto& plug : tops) markDirty(plug);
    awaitRefresh(node);
    for (const auto& plug : tops) propagateFrom(plug);
}

std::shared_ptr<Connection> connect(const PlugRef& source, const PlugRef& destination, bool force)
{
    requireLive(source);
    requireLive(destination);
    std::string names = "\"" + source.name() + "\" to \"" + destination.name() + "\"";
    if (overlaps(source, destination)) throw SceneError("cannot connect " + names + ": a plug cannot feed itself");
    if (!source.attribute->readable)
        throw SceneError("\"" + source.name() + "\" is not readable; it cannot be the source of a connection");
    if (!source.attribute->connectable) throw SceneError("\"" + source.name() + "\" is not connectable");
    checkWritableDestination(destination);
    if (!shapesMatch(source, destination))
        throw SceneError("cannot connect " + names + ": the attributes are of different kinds");
    // The one place that links an angle with a plain number is connectConverting.
    if (unitsDiffer(source, destination))
        throw SceneError("cannot connect " + names + " directly: an angle meets a plain number through a unitConversion node");
    std::vector<std::shared_ptr<Connection>> replaced;
    for (const auto& connection : GraphAccess::list(*destination.node)) {
        if (connection->destination.node != destination.node || !overlaps(connection->destination, destination)) continue;
        if (connection->source == source && connection->destination == destination)
            throw SceneError("\"" + source.name() + "\" is already connected to \"" + destination.name() + "\"");
        if (!force)
            throw SceneError("\"" + destination.name() + "\" already has an incoming connection from \"" +
                             connection->source.name() + "\"; use -f to replace it");
        replaced.push_back(connection);
    }
    bool cycle = false;
    walkDownstream(destination, [&](const PlugRef& plug) { cycle = cycle || overlaps(plug, source); });
    if (cycle) throw SceneError("connecting " + names + " would make a cycle");
    if (!source.node->legalConnection(source, destination, true) ||
        !destination.node->legalConnection(destination, source, false))
        throw SceneError("cannot connect " + names + ": the node refuses the connection");

    for (const auto& old : replaced) breakConnection(old);
    auto connection = std::make_shared<Connection>(Connection{source, destination, ++g_serial});
    GraphAccess::list(*source.node).push_back(connection);
    if (destination.node != source.node) GraphAccess::list(*destination.node).push_back(connection);
    destination.node->data().slot(destination, true);
    markDirty(destination);
    awaitRefresh(*destination.node);
    propagateFrom(destination);
    Scene::instance().setModified(true);
    source.node->connectionMade(source, destination, true);
    destination.node->connectionMade(destination, source, false);
    return connection;
}

void disconnect(const PlugRef& source, const PlugRef& destination)
{
    requireLive(source);
    requireLive(destination);
    for (const auto& connection : GraphAccess::list(*destination.node))
        if (connection->source == source && connection->destination == destination) {
            breakConnection(connection);
            return;
        }
    throw SceneError("\"" + source.name() + "\" is not connected to \"" + destination.name() + "\"");
}

void disconnectAll(Node& node)
{
    auto list = GraphAccess::list(node); // copy: breaking edits it
    for (const auto& connection : list) breakConnection(connection);
}

std::shared_ptr<Connection> inputOf(const PlugRef& plug)
{
    if (plug.isNull()) return nullptr;
    for (const auto& connection : GraphAccess::list(*plug.node))
        if (connection->destination.node == plug.node && plug.isWithin(connection->destination)) return connection;
    return nullptr;
}

std::vector<std::shared_ptr<Connection>> outputsOf(const PlugRef& plug)
{
    std::vector<std::shared_ptr<Connection>> out;
    if (plug.isNull()) return out;
    for (const auto& connection : GraphAccess::list(*plug.node))
        if (connection->source.node == plug.node && overlaps(connection->source, plug)) out.push_back(connection);
    return out;
}

bool isConnected(const PlugRef& plug)
{
    if (plug.isNull()) return false;
    for (const auto& connection : GraphAccess::list(*plug.node)) {
        const PlugRef& mine = connection->source.node == plug.node && overlaps(connection->source, plug)
                                  ? connection->source
                                  : connection->destination;
        if (mine.node == plug.node && overlaps(mine, plug)) return true;
    }
    return false;
}

PlugRef sourceOf(const PlugRef& plug)
{
    auto input = inputOf(plug);
    return input ? mapAcross(input->destination, input->source, plug) : PlugRef{};
}

std::vector<PlugRef> destinationsOf(const PlugRef& plug)
{
    std::vector<PlugRef> out;
    if (plug.isNull()) return out;
    for (const auto& connection : GraphAccess::list(*plug.node))
        if (connection->source.node == plug.node && plug.isWithin(connection->source))
            out.push_back(mapAcross(connection->source, connection->destination, plug));
    return out;
}

void refresh()
{
    // Taken whole first: a compute may dirty more, which waits for the next refresh.
    std::vector<std::weak_ptr<Node>> pending;
    pending.swap(g_awaitingRefresh);
    for (const auto& weak : pending) {
        NodePtr node = weak.lock();
        if (!node) continue;
        GraphAccess::awaitsRefresh(*node) = false;
        if (!node->alive()) continue;
        auto list = GraphAccess::list(*node); // copy: a compute may create or delete connections
        for (const auto& connection : list)
            if (connection->destination.node == node && node->alive()) evaluate(connection->destination);
    }
}

} // namespace dvhost::scene
