#pragma once
// dravelin_lock AXIS ON: sets the gain of one axis of the controller's motion.
// AXIS is TX, TY, TZ (translation) or RX, RY, RZ (rotation), upper case; only
// its first two characters count. ON true gives the axis a gain of 1 (free),
// false 0 (locked). Not undoable.

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class dravelinLockCmd : public MPxCommand {
public:
    ~dravelinLockCmd() override = default;
    MStatus doIt(const MArgList& args) override;
    static void* creator();
};
