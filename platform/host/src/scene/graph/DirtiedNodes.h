#pragma once
// The DAG nodes the dirty walk reached since the last take, kept for a watcher
// that follows the scene by what changed instead of reading all of it each time
// (the live view). Graph.cpp's walk calls told() where it reaches a node: the
// node of the plug an edit starts from, a node a connection feeds, and each
// node below one whose place in the world changed (a transform above it
// moved). Plugs a change reaches within the same node tell nothing more.
//
// A node is listed once per take, with what it was told of: its place in the
// world (a world-space plug, or a move above it) or any other plug (what it
// holds, or for a transform its own channels, may have changed). Nothing is
// kept while no one watches, and the walk then pays one test per node.
//
// A node that leaves the scene before the take leaves the list too (its entry
// is emptied), so what is taken is alive. Main thread only.

#include <cstdint>
#include <vector>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

// What a node keeps for the list: the number of the list it was last told of
// each kind of plug in, and its place in that list.
struct DirtiedAccess {
    static uint32_t& mark(Node& node, bool worldSpace) { return node.m_dirtiedMarks[worldSpace ? 1 : 0]; }
    static uint32_t& entry(Node& node) { return node.m_dirtiedEntry; }
};

} // namespace dvhost::scene

namespace dvhost::scene::dirtied {

// Watchers are counted: the list is kept while at least one watches.
void watch();
void unwatch();

struct Told {
    Node* node; // null: it left the scene
    bool placed = false;  // told its place in the world may have changed
    bool changed = false; // told of another plug
};
// What was listed since the last take, in the order first told; the list
// starts again empty.
std::vector<Told> take();
// Whether the node was told of its place in the world before the last take.
bool placedInLastTake(const Node& node);
// Forgets what was listed (a watcher that describes everything anew).
void discard();

namespace detail {
extern bool g_watched;
extern uint32_t g_list; // the number of the list being filled
void record(Node& node, bool worldSpace);
} // namespace detail

// Called by the dirty walk for each node it reaches: told of its place in the
// world (`worldSpace`) or of another plug.
inline void told(Node& node, bool worldSpace)
{
    if (!detail::g_watched) return;
    if (DirtiedAccess::mark(node, worldSpace) != detail::g_list) detail::record(node, worldSpace);
}

} // namespace dvhost::scene::dirtied
