#pragma once
// One item of the selection walk and the form of the steps it goes through.
// Main thread only.

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnTransform.h>
#include <maya/MObject.h>

struct MotionFrame;

struct SelectedItem {
    // Empty for an item that has no DAG path (a plain dependency node or a
    // deleted one): no function set or iterator attaches to it, so no DAG step
    // takes it.
    MDagPath path;
    bool onDagPath = false; // getDagPath gave the path (false: `path` is the empty one above)
    MObject component;      // null: the whole object
    MObject node;           // the item's dependency node (the shape for a component); a step may replace it

    // Function sets a step attaches (setObject) before it uses them. One walk
    // keeps them from item to item, so each item pays for attaching them, not
    // for making and destroying them; what they held for an earlier item or
    // step means nothing.
    MFnDependencyNode nodeFn;
    MFnTransform transform;
    // Outside VSS mode the mapper step attaches `transform` to the path first
    // (the transform step needs it anyway, and a whole transform's plugs are
    // looked up through it), so a transform costs one attach, not two. This
    // is that attach's result for the current item; the transform step reads it.
    bool isTransform = false;
};

// One step of the walk: true when it has taken the item (the walk goes on
// with the next item), false to hand the item to the next step. A step that
// only prepares the item returns false.
using ItemStep = bool (*)(SelectedItem& item, const MotionFrame& frame);
