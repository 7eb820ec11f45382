#pragma once
// Radians to the degrees the plug-in shows: 180 / 3.14 (not 180 / pi), as the
// published Rotate outputs and the manip node's trace have shown them from the
// start. Scenes and tools built on those values rely on the factor as it is.
// The host's own degrees are exact.

constexpr double kPublishedDegreesPerRadian = 57.324840764331206;
