#include "IdleDispatch.h"

#include <mutex>
#include <string>
#include <vector>

#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MString.h>

#include "device/CameraSnapshot.h"
#include "device/HandOver.h"
#include "manip/ApplyMotion.h"
#include "nodes/dravelinNode.h"
#include "plugin/MelText.h"
#include "plugin/PluginState.h"

namespace {

void runQueuedMel()
{
    const std::vector<std::string> texts = pluginState.melQueue.takeAll();
    if (texts.empty()) return;
    for (const std::string& text : texts) MGlobal::executeCommand(MString(text), false, false);
    // The button's effect is in force: the pump may deliver the next event.
    pluginState.melQueue.finished(texts.size());
    announceHandedBack();
}

void publishOutputs(dravelinNode& node, const MotionState& m)
{
    // A deleted node waits for an undo that may bring it back; meanwhile it is
    // not in the scene and nothing is published.
    MStatus inScene;
    MFnDependencyNode published(node.thisMObject(), &inScene);
    if (!inScene) return;
    MDataBlock block = node.forceCache(MDGContext::fsNormal);
    dravelinNode::setOutputs(block, m);

    // Dirtying the node makes connected attributes pull the new values. The name
    // goes in quoted, so no node name can change what the command does.
    MGlobal::executeCommand(MString("dgdirty " + melQuoted(node.name().str()) + ";"), false, false);
}

} // namespace

void idleDispatch(void*)
{
    PluginState& s = pluginState;
    runQueuedMel();

    if (!s.motionPending.load()) {
        publishCameraSnapshot();
        // An idle host does not spin: at most 10 ms, but a report or button MEL
        // the pump hands over meanwhile is taken in this very pass.
        if (!waitForWork()) return;
        runQueuedMel();
        if (!s.motionPending.load()) return;
    }

    MotionState motion;
    {
        std::lock_guard<std::mutex> lock(s.motionMutex);
        motion = s.motion;
    }

    if (s.mode3D.load() || s.cameraMode.load() || s.vssMode.load()) {
        // Direct manipulation; the outputs keep their values meanwhile.
        applyMotion(motion);
    } else if (s.outputNode) {
        publishOutputs(*s.outputNode, motion);
    }

    publishCameraSnapshot();
    {
        // A report the handler stored after the copy above stays pending for the next call.
        std::lock_guard<std::mutex> lock(s.motionMutex);
        if (s.motion.reportCount == motion.reportCount) s.motionPending = 0;
    }
    announceHandedBack();
}
