#pragma once
// The component steps of the walk, tried in this order after the transform:
// curve CVs, surface CVs and mesh vertices move one by one, each by the motion
// times its own distance from the camera (measured from its object-space
// position); the points of any other geometry (lattices) move as one rigid
// set about the centre of their box: turned and moved, or with left Alt held
// scaled. The first kind whose iterator attaches takes the item, even when it
// finds nothing to move. Main thread only.

#include "manip/SelectedItem.h"

bool moveCurveCVs(SelectedItem& item, const MotionFrame& frame);
bool moveSurfaceCVs(SelectedItem& item, const MotionFrame& frame);
bool moveMeshVertices(SelectedItem& item, const MotionFrame& frame);
bool moveGeometryPoints(SelectedItem& item, const MotionFrame& frame);
