#pragma once
// dravelin_vpComp ON: switches viewport compensation, which turns the
// controller's motion into the frame of the active view's camera. Not undoable.

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class dravelinVpCompCmd : public MPxCommand {
public:
    ~dravelinVpCompCmd() override = default;
    MStatus doIt(const MArgList& args) override;
    static void* creator();
};
