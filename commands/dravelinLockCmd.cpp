/*
 * Decodes an axis word and a boolean into one component of the shared rotation or translation
 * gain. Both words are checked before the motion mutex is taken, so a bad call leaves the gains as
 * they were. The trace line is written in pieces as the decoding goes on.
 */
#include "dravelinLockCmd.h"

#include <mutex>
#include <new>

#include <maya/MPxCommand.h>
#include <maya/MString.h>

#include "commands/CommandArgs.h"
#include "plugin/PluginState.h"
#include "plugin/TraceSink.h"

namespace {

constexpr const char* kUsage = "dravelin_lock AXIS ON";

MStatus rejectAxis(const MString& axis)
{
    TraceSink(" Error\n");
    MPxCommand::displayError("dravelin_lock: \"" + axis +
                             "\" names no axis; use TX, TY, TZ, RX, RY or RZ (usage: dravelin_lock AXIS ON)");
    return MStatus::kInvalidParameter;
}

} // namespace

void* dravelinLockCmd::creator()
{
    return new (std::nothrow) dravelinLockCmd;
}

MStatus dravelinLockCmd::doIt(const MArgList& args)
{
    TraceSink("LOCK");
    if (!hasArgumentCount(args, 2, kUsage)) return MStatus::kInvalidParameter;

    MString axis = args.asString(0);
    // The pointer refers to the buffer of axis, which must stay alive and unchanged while text is
    // read.
    const char* text = axis.asChar();
    bool rotation;
    if (text[0] == 'R') {
        rotation = true;
        TraceSink(" Rotation");
    } else if (text[0] == 'T') {
        rotation = false;
    } else {
        return rejectAxis(axis);
    }

    int component;
    // A lone "T" has the terminating null here and is rejected; "RY" gives component 1 of the
    // rotation gain.
    switch (text[1]) {
    case 'X': component = 0; TraceSink(" X\n"); break;
    case 'Y': component = 1; TraceSink(" Y\n"); break;
    case 'Z': component = 2; TraceSink(" Z\n"); break;
    default: return rejectAxis(axis);
    }

    std::optional<bool> free = booleanArgument(args, 1, kUsage);
    if (!free) return MStatus::kInvalidParameter;

    // The pump thread applies the gains under the same mutex, so a motion report never meets a
    // half-made change.
    std::lock_guard<std::mutex> lock(pluginState.motionMutex);
    MVector& gain = rotation ? pluginState.motion.rotateGain : pluginState.motion.translateGain;
    gain[component] = *free ? 1.0 : 0.0;
    return MStatus::kSuccess;
}
