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
#include "plugin/PublishedDegrees.h"

namespace {

// Device translation to the Translate outputs.
constexpr double kTranslateFactor = 30.0;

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
    const DravelinAttributes& a = pluginState.attributes;
    MDataBlock block = node.forceCache(MDGContext::fsNormal);

    struct Output {
        const MObject& attribute;
        double value;
    };
    const Output outputs[] = {
        {a.translateX, m.poseSum.tx * kTranslateFactor},
        {a.translateY, m.poseSum.ty * kTranslateFactor},
        {a.translateZ, m.poseSum.tz * kTranslateFactor},
        {a.rotateX, m.eulerSum.x * kPublishedDegreesPerRadian},
        {a.rotateY, m.eulerSum.y * kPublishedDegreesPerRadian},
        {a.rotateZ, m.eulerSum.z * kPublishedDegreesPerRadian},
        {a.translateX01, m.translateSum01.x},
        {a.translateY01, m.translateSum01.y},
        {a.translateZ01, m.translateSum01.z},
        {a.rotateX01, m.eulerSum01.x},
        {a.rotateY01, m.eulerSum01.y},
        {a.rotateZ01, m.eulerSum01.z},
        {a.rotateqX, m.poseSum.qx},
        {a.rotateqY, m.poseSum.qy},
        {a.rotateqZ, m.poseSum.qz},
        {a.rotateqT, m.poseSum.qw},
    };
    for (const Output& output : outputs) block.outputValue(output.attribute).set(static_cast<float>(output.value));

    // Clean outputs are not asked of compute, which has nothing to give.
    const MObject* const cleanOrder[] = {
        &a.translateX,   &a.translateY,   &a.translateZ,   &a.translate,   &a.rotateX,      &a.rotateY,
        &a.rotateZ,      &a.rotate,       &a.translateX01, &a.translateY01, &a.translateZ01, &a.translate01,
        &a.rotateX01,    &a.rotateY01,    &a.rotateZ01,    &a.rotate01,    &a.rotateqX,     &a.rotateqY,
        &a.rotateqZ,     &a.rotateqT,     &a.rotateq,
    };
    for (const MObject* attribute : cleanOrder) block.setClean(*attribute);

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
