// Devkit-style plug-in: an undoable command that builds its edits with
// MDagModifier and lets the modifier undo and redo them.
//   dkRig [-n NAME] [-d NODE] [-drive NODE.ATTRIBUTE]
//     makes the transform NAME (default "rig") and, below it, NAMETip (a locator
//     whose transform the modifier makes); NAME.translateX is set to 2 and drives
//     NAMETip.translateY; MEL adds the cube NAMEBox under NAME. -d deletes NODE;
//     -drive connects NAME.translateZ to the plug. Returns the names made.
//     A step that fails takes back everything the command did.
#include <maya/MArgDatabase.h>
#include <maya/MDagModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnPlugin.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MSyntax.h>

namespace {

const char* const kNameFlag = "-n";
const char* const kDeleteFlag = "-d";
const char* const kDriveFlag = "-dr";

// The node of that name, or a null object.
MObject nodeNamed(const MString& name)
{
    MSelectionList list;
    MObject node;
    if (list.add(name) == MS::kSuccess) list.getDependNode(0, node);
    return node;
}

} // namespace

class dkRig : public MPxCommand {
public:
    static void* creator() { return new dkRig; }

    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag(kNameFlag, "-name", MSyntax::kString);
        syntax.addFlag(kDeleteFlag, "-delete", MSyntax::kString);
        syntax.addFlag(kDriveFlag, "-drive", MSyntax::kString);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase db(syntax(), args, &status);
        CHECK_MSTATUS_AND_RETURN_IT(status);
        MString name = "rig";
        if (db.isFlagSet(kNameFlag)) db.getFlagArgument(kNameFlag, 0, name);

        // First the nodes: their plugs can be named once they exist.
        MObject root = m_modifier.createNode("transform", MObject::kNullObj, &status);
        CHECK_MSTATUS_AND_RETURN_IT(status);
        MObject tip = m_modifier.createNode("locator", MObject::kNullObj, &status);
        CHECK_MSTATUS_AND_RETURN_IT(status);
        CHECK_MSTATUS_AND_RETURN_IT(m_modifier.renameNode(root, name));
        CHECK_MSTATUS_AND_RETURN_IT(m_modifier.renameNode(tip, name + "Tip"));
        CHECK_MSTATUS_AND_RETURN_IT(m_modifier.reparentNode(tip, root));
        CHECK_MSTATUS_AND_RETURN_IT(m_modifier.doIt());

        MFnDependencyNode rootFn(root);
        MFnDependencyNode tipFn(tip);
        const MString rootName = rootFn.name();
        m_modifier.newPlugValueDouble(rootFn.findPlug("translateX"), 2.0);
        m_modifier.connect(rootFn.findPlug("translateX"), tipFn.findPlug("translateY"));
        m_modifier.commandToExecute("polyCube -n " + rootName + "Box; parent " + rootName + "Box " + rootName + ";");
        if (db.isFlagSet(kDeleteFlag)) {
            MString doomed;
            db.getFlagArgument(kDeleteFlag, 0, doomed);
            status = m_modifier.deleteNode(nodeNamed(doomed));
            if (!status) return abandon(status);
        }
        if (db.isFlagSet(kDriveFlag)) {
            MString target;
            db.getFlagArgument(kDriveFlag, 0, target);
            const int dot = target.index('.');
            if (dot < 1) {
                displayError("dkRig: -drive takes NODE.ATTRIBUTE, not \"" + target + "\"");
                return abandon(MS::kInvalidParameter);
            }
            MFnDependencyNode targetFn(nodeNamed(target.substring(0, dot - 1)));
            MPlug driven = targetFn.findPlug(target.substring(dot + 1, static_cast<int>(target.length()) - 1), &status);
            if (!status) return abandon(status);
            m_modifier.connect(rootFn.findPlug("translateZ"), driven);
        }
        status = m_modifier.doIt();
        if (!status) return abandon(status);
        appendToResult(rootName);
        appendToResult(tipFn.name());
        appendToResult(rootName + "Box");
        return MS::kSuccess;
    }

    MStatus redoIt() override { return m_modifier.doIt(); }
    MStatus undoIt() override { return m_modifier.undoIt(); }
    bool isUndoable() const override { return true; }

private:
    // What the first doIt made goes again when a later step cannot be done.
    MStatus abandon(MStatus status)
    {
        m_modifier.undoIt();
        return status;
    }

    MDagModifier m_modifier;
};

MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, PLUGIN_COMPANY, "1.0", "Any");
    return plugin.registerCommand("dkRig", dkRig::creator, dkRig::newSyntax);
}

MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    return plugin.deregisterCommand("dkRig");
}
