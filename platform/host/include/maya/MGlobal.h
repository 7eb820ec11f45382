#pragma once
// Host-wide operations: running MEL, messages, the active selection.
// All are main-thread only, except executeCommandOnIdle, which may be called from
// any thread: the text is queued and runs on the main thread at the next idle pass.

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

class MSelectionList;

class DV_API MGlobal {
public:
    enum ListAdjustment { kReplaceList = 0, kXORWithList, kAddToList, kRemoveFromList, kAddToHeadOfList };

    // Runs a MEL text. displayEnabled echoes the result and lets the text's own
    // messages through as the script editor would; undoEnabled lets undoable
    // commands in the text enter the undo queue. Errors are printed in the host's
    // form and make the call fail.
    static MStatus executeCommand(const MString& command, bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MString& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, int& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, double& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MStringArray& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommandOnIdle(const MString& command, bool displayEnabled = false);

    static void displayInfo(const MString& text);
    static void displayWarning(const MString& text);
    static void displayError(const MString& text);

    static MStatus getActiveSelectionList(MSelectionList& list, bool orderedSelectionIfAvailable = false);
    static MStatus setActiveSelectionList(const MSelectionList& list, ListAdjustment mode = kReplaceList);
    static MStatus selectByName(const MString& name, ListAdjustment mode = kAddToList);
    static MStatus clearSelectionList();
};
