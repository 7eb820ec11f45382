#pragma once
// Values, connections and evaluation of the dependency graph.
//
// Setting a plug stores the value (clean) and dirties what it affects on its node
// (NodeType affects) and every plug connected downstream, transitively. Reading
// a plug pulls: a connected destination takes its source's value; a dirty plug
// asks its node's compute; a compute that fails or leaves the plug dirty yields
// the data block's value as it stands. A plug being computed is not computed again
// from inside its own compute (its data block value is read).
//
// A connection carries values unchanged. An angle (radians) meets a plain number
// only through a conversion node (UnitConversion.h, connectConverting): connect
// refuses to link the two directly, so no caller can leave one unconverted.
//
// Compound plugs read and write as their leaves, in child order. Functions
// that can fail throw SceneError naming the plug (and the other end).

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "scene/values/Data.h"
#include "scene/nodes/Node.h"
#include "scene/graph/PlugRef.h"

namespace dvhost::scene {

// Reading. The leaves of the plug in child order (one for a simple plug), pulled.
std::vector<DataValue> getValues(const PlugRef& plug);
DataValue getValue(const PlugRef& leaf);
// The same for numbers, without building a list (edits read through this): the
// leaves as doubles into `out`, at most `capacity` of them; answers how many the plug has.
size_t getDoubles(const PlugRef& plug, double* out, size_t capacity);
// The leaf plugs a plug's values come from, in the order getValues gives them
// (whole arrays expanded into their elements).
std::vector<PlugRef> leavesOf(const PlugRef& plug);
// The data block's value without evaluation (what the node last stored).
DataValue storedValue(const PlugRef& leaf);

// Writing. `values` are the plug's leaves in child order, converted to each
// leaf's kind; the count must match. Throws SceneError for a wrong count or a
// kind that does not convert; nothing is written then.
void setValues(const PlugRef& plug, std::span<const DataValue> values);
void setValue(const PlugRef& leaf, const DataValue& value);
// What setValues does once the values are in the data block, for an edit that
// wrote the plug's leaves there itself (already of their kinds): dirties what
// the plug affects and feeds, and marks the scene modified.
void valuesStored(const PlugRef& plug);
// The same for a plug outside arrays given by its node and attribute (a
// transform's channels on every move): a plug is built only when the walk needs one.
void valuesStored(Node& node, const Attribute& attribute);

// Locks (setAttr -l, MPlug::setLocked). A locked plug refuses edits of its
// value from commands and the API, and so does every plug below it (a compound's
// children, an array's elements). The graph's own writes (evaluation, files,
// undo) do not ask.
bool isLocked(const PlugRef& plug); // the plug or one above it is locked
void setLocked(const PlugRef& plug, bool locked);
// The locked plugs of the node, in the order they were locked.
std::vector<PlugRef> lockedPlugs(Node& node);
// Throws SceneError naming the plug (or the lock below it) when a locked plug lies
// at, above or below it; `refused` says what it cannot be ("set", "connected").
void checkUnlocked(const PlugRef& plug, const char* refused);
// Throws SceneError naming the plug when an edit of its value must be refused:
// it is not unlocked (checkUnlocked), or a connection feeds one of its leaves.
void checkEditable(const PlugRef& plug);
// True when checkEditable passes for every plug of the node without asking: it is
// alive, and nothing on it is locked or fed by a connection (most nodes). Inline:
// every edit of a channel asks it first.
inline bool takesEveryEdit(Node& node);

// The node's place in the world changed (it moved under another parent): its
// world-space outputs and those of every DAG node below it are dirty.
void placementChanged(Node& node);
// What the dirty walk does below a node whose world matrix was current and is no
// longer, for a node that keeps track of its own outputs' dirtiness (a transform
// moved again): the DAG nodes below hear that they moved, and their world-space
// outputs and what those feed are dirty.
void worldChangedBelow(Node& node);

// Dirtiness.
bool isDirty(const PlugRef& plug);
void setClean(const PlugRef& plug);
// Marks the plug dirty, and everything it affects and feeds.
void dirtyPlug(const PlugRef& plug);
// Marks every plug of the node dirty, and everything they feed.
void dirtyNode(Node& node);

// Connections. connect throws SceneError when the destination is not writable or
// not connectable, the plugs' kinds do not match, an angle would meet a plain
// number (UnitConversion.h, unitsDiffer), the connection would make a
// cycle, the node refuses it (legalConnection), or the destination already has
// an input and `force` is false (with force the old input is disconnected first).
std::shared_ptr<Connection> connect(const PlugRef& source, const PlugRef& destination, bool force = false);
// Throws SceneError when the two plugs are not connected.
void disconnect(const PlugRef& source, const PlugRef& destination);
// Breaks every connection with an end on the node.
void disconnectAll(Node& node);
// The connection feeding the plug (made on the plug itself or on an ancestor of it), or null.
std::shared_ptr<Connection> inputOf(const PlugRef& plug);
// Connections whose source is the plug or lies within it / above it.
std::vector<std::shared_ptr<Connection>> outputsOf(const PlugRef& plug);
bool isConnected(const PlugRef& plug);
// The plug feeding this one: the connection's source, or the part of it matching
// this plug when the connection is made on an ancestor. Null when not fed.
PlugRef sourceOf(const PlugRef& plug);
// The plugs this one feeds, matched the same way, in the order made.
std::vector<PlugRef> destinationsOf(const PlugRef& plug);

// Evaluates what a viewport would draw: the connected inputs of DAG nodes.
void refresh();

// The graph's own state kept in each node: its connection lists, its locks and
// whether it waits for a refresh. Only the graph writes them.
struct GraphAccess {
    static std::vector<std::shared_ptr<Connection>>& list(Node& node) { return node.m_connections; }
    static auto& locks(Node& node) { return node.m_locks; }
    static bool& awaitsRefresh(Node& node) { return node.m_awaitsRefresh; }
};

inline bool takesEveryEdit(Node& node)
{
    return node.alive() && GraphAccess::locks(node).empty() && GraphAccess::list(node).empty();
}

} // namespace dvhost::scene
