#pragma once
// dravelin_ON ON: switches 3D mode, in which the controller's motion moves the
// selection, and the device's mouse lock with it. Not undoable.

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class dravelinOnCmd : public MPxCommand {
public:
    ~dravelinOnCmd() override = default;
    MStatus doIt(const MArgList& args) override;
    static void* creator();
};
