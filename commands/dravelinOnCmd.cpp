/*
 * Checks its single boolean, then gives the 3D mode flag and the device's mouse lock the same
 * value, the pair that toggle3DMode also sets when a button is used.
 */
#include "dravelinOnCmd.h"

#include <new>

#include "commands/CommandArgs.h"
#include "plugin/PluginState.h"

namespace {
constexpr const char* kUsage = "dravelin_ON ON";
}

void* dravelinOnCmd::creator()
{
    return new (std::nothrow) dravelinOnCmd;
}

MStatus dravelinOnCmd::doIt(const MArgList& args)
{
    if (!hasArgumentCount(args, 1, kUsage)) return MStatus::kInvalidParameter;
    std::optional<bool> on = booleanArgument(args, 0, kUsage);
    if (!on) return MStatus::kInvalidParameter;
    int value = *on ? 1 : 0;
    pluginState.mode3D = value;
    qm_quelmar_mouselock(&pluginState.device, value);
    return MStatus::kSuccess;
}
