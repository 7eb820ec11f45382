#pragma once
// dv_BM ADD NAME [PRESS [RELEASE]] / dv_BM DEL NAME: adds, replaces or removes
// a user action, the MEL a controller button runs when the configuration's
// binding map "stager_binding_map" binds it to NAME. After every change the map
// is read again, so bound buttons report the action's current id at once.
// ADD of an existing name replaces it (it moves to the end); DEL of a name
// that does not exist changes nothing and succeeds. At most ten user actions.
// Not undoable; user actions live in memory until the plug-in unloads.

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class dravelinBindingCmd : public MPxCommand {
public:
    ~dravelinBindingCmd() override = default;
    MStatus doIt(const MArgList& args) override;
    static void* creator();
};
