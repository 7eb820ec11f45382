#pragma once
// The steps of the selection walk that write the motion into other nodes'
// attributes instead of moving geometry; those nodes drive the scene through
// their own connections.
//
// Mapper inputs: a node with the six plugs "TranslateXin" .. "RotateZin" (the
// mapper node, or any node with those names) takes the report's translation
// and its rotation as XYZ euler angles in radians, unscaled, the same for every
// item. In VSS mode the walk looks first for such a node feeding the selected
// one, and goes no further than the mapper inputs.
//
// Manip node: the first manip node downstream of a selected DAG node takes the
// motion into its local channels, the translation turned by the rotation of the
// node's matrix (row vector times matrix). Main thread only.

#include "manip/SelectedItem.h"

// For VSS mode (the walk runs it only then): a node feeding the item's node
// through its earliest connected plug that has mapper inputs takes the item's
// node's place. Never takes the item.
bool findFeedingMapper(SelectedItem& item, const MotionFrame& frame);

// Takes the item when its node has all six mapper inputs, and writes them.
bool writeMapperInputs(SelectedItem& item, const MotionFrame& frame);

// The same outside VSS mode, where the item's node is its own: it also
// attaches the item's transform set for the transform step (SelectedItem::
// isTransform) and, on a whole transform, looks the inputs up through it.
bool writeOwnMapperInputs(SelectedItem& item, const MotionFrame& frame);

// Outside VSS mode (where the item's node is its own): takes the item when a
// manip node downstream of its DAG node has its local channels and a readable
// matrix, and adds the motion to them.
bool moveManipNode(SelectedItem& item, const MotionFrame& frame);
