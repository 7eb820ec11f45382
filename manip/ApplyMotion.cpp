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
// ends it. Nodes that take the motion as input values come first; transforms
// come before their components, so a selected object moves whole and only a
// selected shape or component moves its points.
bool takeItem(SelectedItem& item, const MotionFrame& frame)
{
    return writeOwnMapperInputs(item, frame) || moveManipNode(item, frame) || moveTransform(item, frame) ||
           moveCurveCVs(item, frame) || moveSurfaceCVs(item, frame) || moveMeshVertices(item, frame) ||
           moveGeometryPoints(item, frame);
}

// In VSS mode the motion goes into mapper inputs and nothing else: those of a
// mapper feeding the selected node, else the node's own.
bool takeItemInVssMode(SelectedItem& item, const MotionFrame& frame)
{
    return findFeedingMapper(item, frame) || writeMapperInputs(item, frame);
}

// The item's path, component and node as the selection holds them, each made
// afresh over what the previous item left. An item without a DAG path (a plain
// dependency node, or one deleted meanwhile) keeps an empty path, which no DAG
// step attaches to.
inline void identify(const MItSelectionList& it, SelectedItem& item)
{
    item.onDagPath = static_cast<bool>(it.getDagPath(item.path, item.component));
    if (!item.onDagPath) {
        item.path = MDagPath();
        item.component = MObject();
    }
    if (tracing())
        trace("DagPath = %s childs = %d\n", item.path.partialPathName().asChar(), static_cast<int>(item.path.childCount()));
    if (!it.getDependNode(item.node)) item.node = MObject();
}

template <ItemStep take>
void walk(MItSelectionList& it, const MotionFrame& frame)
{
    SelectedItem item;
    for (; !it.isDone(); it.next()) {
        identify(it, item);
        take(item, frame);
    }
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
    // The mode cannot change during a walk: it is chosen once, not asked again for every item.
    if (frame.vssMode)
        walk<takeItemInVssMode>(it, frame);
    else
        walk<takeItem>(it, frame);
}
