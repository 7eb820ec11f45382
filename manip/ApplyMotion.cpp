#include "ApplyMotion.h"

#include <cstddef>
#include <iterator>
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

// In VSS mode the motion goes into mapper inputs and nothing else; outside it
// a node feeding the selected one is not looked for.
enum class Runs { always, inVssMode, outsideVssMode };

struct StepRow {
    ItemStep step;
    Runs runs;
};

// What each item goes through, in order; the first step that takes the item
// ends it. Nodes that take the motion as input values come first; transforms
// come before their components, so a selected object moves whole and only a
// selected shape or component moves its points.
const StepRow kItemSteps[] = {
    {findFeedingMapper, Runs::inVssMode},
    {writeMapperInputs, Runs::always},
    {moveManipNode, Runs::outsideVssMode},
    {moveTransform, Runs::outsideVssMode},
    {moveCurveCVs, Runs::outsideVssMode},
    {moveSurfaceCVs, Runs::outsideVssMode},
    {moveMeshVertices, Runs::outsideVssMode},
    {moveGeometryPoints, Runs::outsideVssMode},
};

// The steps of one walk: the mode cannot change during it, so the rows are
// chosen once per report, not asked again for every item.
class WalkSteps {
public:
    explicit WalkSteps(bool vssMode)
    {
        const Runs skipped = vssMode ? Runs::outsideVssMode : Runs::inVssMode;
        for (const StepRow& row : kItemSteps)
            if (row.runs != skipped) m_steps[m_count++] = row.step;
    }
    const ItemStep* begin() const { return m_steps; }
    const ItemStep* end() const { return m_steps + m_count; }

private:
    ItemStep m_steps[std::size(kItemSteps)] = {};
    size_t m_count = 0;
};

// The item's path, component and node as the selection holds them, each made
// afresh over what the previous item left. An item without a DAG path (a plain
// dependency node, or one deleted meanwhile) keeps an empty path, which no DAG
// step attaches to.
void identify(const MItSelectionList& it, SelectedItem& item)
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
    const WalkSteps steps(frame.vssMode);
    SelectedItem item;
    for (; !it.isDone(); it.next()) {
        identify(it, item);
        for (ItemStep step : steps)
            if (step(item, frame)) break;
    }
}
