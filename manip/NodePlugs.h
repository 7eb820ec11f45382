#pragma once
// A node's plugs looked up by a table of attribute names made once, for the
// steps that look the same names up on every selected item. Main thread only.

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

// All of `names` from `first` on, in order; false at the first one the node lacks.
template <unsigned N>
bool findPlugs(const MFnDependencyNode& node, const MString (&names)[N], MPlug (&plugs)[N], unsigned first = 0)
{
    for (unsigned i = first; i < N; ++i) {
        MStatus status;
        plugs[i] = node.findPlug(names[i], &status);
        if (!status) return false;
    }
    return true;
}
