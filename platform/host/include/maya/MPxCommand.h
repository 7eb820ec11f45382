#pragma once
// Base class of plug-in commands. The host creates one instance per invocation
// through the registered creator, calls doIt with the words of the command line,
// and keeps the instance on the undo queue when undo is enabled and isUndoable()
// answers true after a successful doIt; otherwise it deletes it at once.
// Defaults: undoIt, redoIt succeed and do nothing; isUndoable false; hasSyntax false.

#include <maya/MApiExport.h>
#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

class DV_API MPxCommand {
public:
    MPxCommand();
    virtual ~MPxCommand();

    virtual MStatus doIt(const MArgList& args);
    virtual MStatus undoIt();
    virtual MStatus redoIt();
    virtual bool isUndoable() const;
    virtual bool hasSyntax() const;
    // The syntax the command was registered with (empty when none), for MArgDatabase.
    MSyntax syntax() const;

    // The command's result as MEL sees it.
    static void clearResult();
    static void setResult(bool value);
    static void setResult(int value);
    static void setResult(double value);
    static void setResult(const MString& value);
    static void setResult(const char* value);
    static void appendToResult(const MString& value);

    static void displayInfo(const MString& text);
    static void displayWarning(const MString& text);
    static void displayError(const MString& text);
};
