#pragma once
// A plug-in made of one command in one source file:
//
//     DeclareSimpleCommand(helloWorld, PLUGIN_COMPANY, "1.0");
//     MStatus helloWorld::doIt(const MArgList& args) { ... }
//
// declares the command class (a plain MPxCommand, not undoable) and the
// plug-in's entry points, which register the command under the class's name
// and take it back at unload. The file defines only doIt.

#include <maya/MApiExport.h>
#include <maya/MArgList.h>
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

#define DeclareSimpleCommand(className, vendor, version)                    \
    class className : public MPxCommand {                                  \
    public:                                                                \
        MStatus doIt(const MArgList& args) override;                      \
        static void* creator() { return new className; }                  \
    };                                                                     \
    DV_PLUGIN_ENTRY MStatus initializePlugin(MObject obj)                  \
    {                                                                      \
        MFnPlugin plugin(obj, vendor, version, "Any");                    \
        return plugin.registerCommand(#className, className::creator);    \
    }                                                                      \
    DV_PLUGIN_ENTRY MStatus uninitializePlugin(MObject obj)                \
    {                                                                      \
        MFnPlugin plugin(obj);                                             \
        return plugin.deregisterCommand(#className);                      \
    }                                                                      \
    static_assert(true, "DeclareSimpleCommand ends with a semicolon")
