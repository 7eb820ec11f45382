#include "MotionFrame.h"

#include <dvos.h>
#include <maya/MEulerRotation.h>
#include <maya/MPoint.h>

#include "plugin/PluginState.h"

MotionFrame MotionFrame::of(const MotionState& motion)
{
    const qm_position& m = motion.lastMotion;
    MotionFrame frame;
    frame.motionVector = MVector(m.tx, m.ty, m.tz);
    frame.rotation = MQuaternion(m.qx, m.qy, m.qz, m.qw);
    frame.eulerAngles = frame.rotation.asEulerRotation().asVector();
    frame.camera = motion.cameraPosition - MPoint::origin;
    frame.vssMode = pluginState.vssMode.load();
    // Only the left-hand keys count: the right Alt stays free for the artist's other tools.
    frame.scaleMode = dvos::keyDown(dvos::kVkLeftAlt);
    frame.uniformScale = dvos::keyDown(dvos::kVkLeftCtrl);
    return frame;
}
