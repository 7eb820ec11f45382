#include "ApplyMotion.h"

#include <string>

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include "manip/CameraOrbit.h"
#include "manip/ComponentTargets.h"
#include "manip/ErrorLine.h"
#include "manip/MotionFrame.h"
#include "manip/NodeInputTargets.h"
#include "manip/SelectedItem.h"
#include "manip/TransformTarget.h"
#include "plugin/PluginState.h"
#include "plugin/TraceSink.h"
#include "undo/UndoStore.h"

namespace {

constexpr const char* kUndoCommand = "dv_CreateUndoEntry";

// What each item goes through, in order; the first step that takes the item
// ends it. Nodes that take the motion as input values come first (in VSS mode
// nothing else); transforms come before their components, so a selected object
// moves whole and only a selected shape or component moves its points.
const ItemStep kItemSteps[] = {
    findFeedingMapper,
    writeMapperInputs,
    stopInVssMode,
    moveManipNode,
    moveTransform,
    moveCurveCVs,
    moveSurfaceCVs,
    moveMeshVertices,
    moveGeometryPoints,
};

// The item's path, component and node as the selection holds them, each made
// afresh over what the previous item left. An item without a DAG path (a plain
// dependency node, or one deleted meanwhile) keeps an empty path, which no DAG
// step attaches to.
void identify(const MItSelectionList& it, SelectedItem& item)
{
    if (!it.getDagPath(item.path, item.component)) {
        item.path = MDagPath();
        item.component = MObject();
    }
    if (tracing())
        trace("DagPath = %s childs = %d\n", item.path.partialPathName().asChar(), static_cast<int>(item.path.childCount()));
    item.node = MObject();
    it.getDependNode(item.node);
}

// One undo entry per gesture, numbered from 0 after loading; the command's
// doIt lets the undo store's next save take its snapshot.
void recordPendingUndoEntry()
{
    PluginState& s = pluginState;
    if (!s.undoEntryPending.load()) return;
    const std::string text = std::string(kUndoCommand) + " " + std::to_string(s.undoEntryCount) + "\n";
    MGlobal::executeCommand(MString(text), false, true);
    s.undoEntryPending = false;
    ++s.undoEntryCount;
}

} // namespace

void applyMotion(const MotionState& motion)
{
    const MotionFrame frame = MotionFrame::of(motion);
    // Camera mode moves the camera and never the selection, whatever the other modes.
    if (pluginState.cameraMode.load()) {
        orbitCamera(motion);
        return;
    }

    MSelectionList selection;
    MGlobal::getActiveSelectionList(selection);
    MStatus status;
    MItSelectionList it(selection, MFn::kInvalid, &status);

    // Recorded before the walk, so the snapshot holds the state the edits start from.
    recordPendingUndoEntry();
    undoStore.saveSelectionState();

    if (!status) {
        writeErrorLine("Error creating selection list iterator");
        return;
    }
    SelectedItem item;
    for (; !it.isDone(); it.next()) {
        identify(it, item);
        for (ItemStep step : kItemSteps)
            if (step(item, frame)) break;
    }
}
