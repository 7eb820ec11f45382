/*
 * Checks its single boolean and stores it as the 0 or 1 that storeMotionReport loads for each
 * report, so a change counts from the next report on.
 */
#include "dravelinVpCompCmd.h"

#include <new>

#include "commands/CommandArgs.h"
#include "plugin/PluginState.h"

namespace {
constexpr const char* kUsage = "dravelin_vpComp ON";
}

void* dravelinVpCompCmd::creator()
{
    return new (std::nothrow) dravelinVpCompCmd;
}

MStatus dravelinVpCompCmd::doIt(const MArgList& args)
{
    if (!hasArgumentCount(args, 1, kUsage)) return MStatus::kInvalidParameter;
    std::optional<bool> on = booleanArgument(args, 0, kUsage);
    if (!on) return MStatus::kInvalidParameter;
    pluginState.viewportCompensation = *on ? 1 : 0;
    return MStatus::kSuccess;
}
