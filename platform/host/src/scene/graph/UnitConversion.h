#pragma once
// unitConversion nodes: what stands between an angle and a plain number.
//
// Connecting an angle plug to a plain number plug (or the reverse) does not link
// the two: a node "unitConversion1" (type unitConversion) goes between them,
// source -> unitConversion1.input, unitConversion1.output -> destination, with
// output = input * conversionFactor. An angle is held in radians and a plain
// number shows it in degrees, so the factor is 180/pi (57.29577951308232) from an
// angle and pi/180 (0.017453292519943295) to one. Graph walks, listConnections
// and scene files meet the node as any other; listConnections -scn looks past it.
// The node's own plugs take any number: connecting to them inserts nothing.
// A compound (rotate to translate) is converted whole through one node: its input
// and output take any numeric shape (Attribute::anyNumericShape), as many numbers
// as what feeds the input.
//
// Attributes (long / short): input i, output o (follows input * factor, not
// stored), conversionFactor cf (default 1).

#include <memory>
#include <vector>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

bool isUnitConversion(const Node& node);

// Whether a conversion node goes between the plugs: every leaf of one is an angle
// where the other's is a plain number (a number, or compounds of one shape), and
// neither is a conversion node's own.
bool needsConversion(const PlugRef& source, const PlugRef& destination);
// Whether any leaf pair differs so: such plugs are never linked directly
// (connect refuses them; a compound mixing both kinds cannot be converted whole).
bool unitsDiffer(const PlugRef& source, const PlugRef& destination);

// A conversion node and the two connections it stands in; made by connectConverting.
struct ConvertedConnection {
    NodePtr conversion; // null: the plugs were linked directly
    std::vector<std::shared_ptr<Connection>> made; // source side first
};

// Connects as connect() does, putting a conversion node between an angle and a
// plain number. Throws SceneError as connect() does; nothing is left made then.
ConvertedConnection connectConverting(const PlugRef& source, const PlugRef& destination, bool force = false);

// The conversion node fed by `source` that feeds `destination`, or null.
Node* conversionBetween(const PlugRef& source, const PlugRef& destination);

// The conversion nodes connected to the node (the ones that go when it goes).
std::vector<Node*> conversionsOf(const Node& node);

// A conversion node exists for the connection it stands in: one whose input is
// not fed, or whose output feeds nothing, converts for nobody and goes.
bool convertsNothing(const Node& node);

// The far end of a connection, looking past a conversion node: for a plug of a
// conversion node, what its input comes from (asked of its output) or what its
// output goes to (asked of its input); any other plug as it is.
std::vector<PlugRef> pastConversion(const PlugRef& end);

} // namespace dvhost::scene
