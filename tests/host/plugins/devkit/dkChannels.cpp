// Devkit-style plug-in: attributes added to single nodes.
//   dkChannel -add NAME [-min V] [-max V] [-dv V] [NODE...]
//   dkChannel -rename OLD NEW [NODE...]
//   dkChannel -remove NAME [NODE...]
//     An undoable command: adds a keyable double NAME to each node named (or
//     selected), renames it (long and short name NEW) or removes it, all through
//     one MDGModifier, so undo takes the whole command back and redo does it again.
//     Returns the plugs it touched.
//   dkTag [-remove] [NODE...]
//     Not undoable: gives each node a string attribute "dkTag" holding the node's
//     own name, or takes it off again, with MFnDependencyNode directly.
#include <maya/MArgDatabase.h>
#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnPlugin.h>
#include <maya/MFnStringData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MItSelectionList.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MSyntax.h>

namespace {

// Two commands that edit attributes on the nodes given as arguments or, with none given, on the
// active selection. Both parse with MArgDatabase and collect their nodes through nodesOf, but they
// edit in different ways. dkChannel queues its edits in an MDGModifier while it loops over the
// nodes and applies them in one doIt at the end, so the same modifier then serves undo and redo.
// dkTag changes the nodes directly as it goes and records nothing to undo. The flag names below
// are shared by newSyntax, which declares them, and doIt, which looks them up.
const char* const kAddFlag = "-a";
const char* const kRenameFlag = "-rn";
const char* const kRemoveFlag = "-rm";
const char* const kMinFlag = "-min";
const char* const kMaxFlag = "-max";
const char* const kDefaultFlag = "-dv";

// The nodes named or selected; none is an error naming the command.
MStatus nodesOf(const MArgDatabase& db, const MString& command, MObjectArray& nodes)
{
    MSelectionList objects;
    MStatus status = db.getObjects(objects);
    if (!status) return status;
    for (MItSelectionList it(objects); !it.isDone(); it.next()) {
        MObject node;
        // Entries that give no dependency node are skipped, so a list that is not empty can still
        // end in the error below.
        if (it.getDependNode(node)) nodes.append(node);
    }
    if (nodes.length() > 0) return MS::kSuccess;
    MPxCommand::displayError(command + ": name or select the nodes");
    return MS::kInvalidParameter;
}

} // namespace

// Because isUndoable returns true, Maya keeps the command object after doIt and calls undoIt and
// redoIt on that same object; what they need therefore lives in m_modifier and not in locals of
// doIt.
class dkChannel : public MPxCommand {
public:
    static void* creator() { return new dkChannel; }

    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag(kAddFlag, "-add", MSyntax::kString);
        syntax.addFlag(kRenameFlag, "-rename", MSyntax::kString, MSyntax::kString);
        syntax.addFlag(kRemoveFlag, "-remove", MSyntax::kString);
        syntax.addFlag(kMinFlag, "-minValue", MSyntax::kDouble);
        syntax.addFlag(kMaxFlag, "-maxValue", MSyntax::kDouble);
        syntax.addFlag(kDefaultFlag, "-defaultValue", MSyntax::kDouble);
        // A minimum of 0 objects lets a call without node names parse. The next line then takes
        // the selection instead, and nodesOf reports the case where that is empty too.
        syntax.setObjectType(MSyntax::kSelectionList, 0);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase db(syntax(), args, &status);
        CHECK_MSTATUS_AND_RETURN_IT(status);
        MObjectArray nodes;
        status = nodesOf(db, "dkChannel", nodes);
        if (!status) return status;
        // The loop only queues edits, so a return from inside it leaves the scene unchanged, even
        // when earlier nodes were already handled. If several action flags are given, -add wins
        // over -rename, and -rename over -remove.
        for (unsigned int i = 0; i < nodes.length(); ++i) {
            MFnDependencyNode node(nodes[i]);
            if (db.isFlagSet(kAddFlag)) {
                MString name;
                db.getFlagArgument(kAddFlag, 0, name);
                // One attribute object per node: an attribute belongs to one node.
                MFnNumericAttribute numeric;
                MObject channel = numeric.create(name, name, MFnNumericData::kDouble, 0.0, &status);
                CHECK_MSTATUS_AND_RETURN_IT(status);
                numeric.setKeyable(true);
                double value = 0.0;
                // The shared value is read only after getFlagArgument has filled it. A flag left
                // out sets nothing: no limit, and the default stays at the 0.0 passed to create.
                if (db.isFlagSet(kMinFlag) && db.getFlagArgument(kMinFlag, 0, value)) numeric.setMin(value);
                if (db.isFlagSet(kMaxFlag) && db.getFlagArgument(kMaxFlag, 0, value)) numeric.setMax(value);
                if (db.isFlagSet(kDefaultFlag) && db.getFlagArgument(kDefaultFlag, 0, value)) numeric.setDefault(value);
                CHECK_MSTATUS_AND_RETURN_IT(m_modifier.addAttribute(nodes[i], channel));
                appendToResult(node.name() + "." + name);
            } else if (db.isFlagSet(kRenameFlag)) {
                MString from, to;
                db.getFlagArgument(kRenameFlag, 0, from);
                db.getFlagArgument(kRenameFlag, 1, to);
                // The attribute is looked up while queuing, so OLD must already be on the node
                // before the command runs.
                CHECK_MSTATUS_AND_RETURN_IT(m_modifier.renameAttribute(nodes[i], node.attribute(from), to, to));
                appendToResult(node.name() + "." + to);
            } else if (db.isFlagSet(kRemoveFlag)) {
                MString name;
                db.getFlagArgument(kRemoveFlag, 0, name);
                CHECK_MSTATUS_AND_RETURN_IT(m_modifier.removeAttribute(nodes[i], node.attribute(name)));
                appendToResult(node.name() + "." + name);
            } else {
                displayError("dkChannel: give -add, -rename or -remove");
                return MS::kInvalidParameter;
            }
        }
        // Applies the edits of all the nodes together, which is what lets one undoIt take them
        // back together.
        return m_modifier.doIt();
    }

    // Runs the queued edits again without parsing or queuing anything, so a selection changed
    // since doIt has no effect on redo.
    MStatus redoIt() override { return m_modifier.doIt(); }
    MStatus undoIt() override { return m_modifier.undoIt(); }
    bool isUndoable() const override { return true; }

private:
    MDGModifier m_modifier;
};

// isUndoable is not overridden, and the MPxCommand default is false, so Maya does not keep this
// object for undo. Each edit takes effect at once, and an error on a later node leaves the earlier
// nodes changed.
class dkTag : public MPxCommand {
public:
    static void* creator() { return new dkTag; }

    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-r", "-remove");
        syntax.setObjectType(MSyntax::kSelectionList, 0);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase db(syntax(), args, &status);
        CHECK_MSTATUS_AND_RETURN_IT(status);
        MObjectArray nodes;
        status = nodesOf(db, "dkTag", nodes);
        if (!status) return status;
        for (unsigned int i = 0; i < nodes.length(); ++i) {
            MFnDependencyNode node(nodes[i]);
            if (db.isFlagSet("-r")) {
                CHECK_MSTATUS_AND_RETURN_IT(node.removeAttribute(node.attribute("dkTag")));
                // Removal adds nothing to the result; only plugs that were created are returned.
                continue;
            }
            MFnTypedAttribute typed;
            MObject tag = typed.create("dkTag", "dkt", MFnData::kString, MObject::kNullObj, &status);
            CHECK_MSTATUS_AND_RETURN_IT(status);
            CHECK_MSTATUS_AND_RETURN_IT(node.addAttribute(tag));
            // The plug can be found only once addAttribute has put the attribute on the node, so
            // the value is set after that step.
            MPlug plug = node.findPlug(tag);
            CHECK_MSTATUS_AND_RETURN_IT(plug.setValue(node.name()));
            appendToResult(plug.name());
        }
        return MS::kSuccess;
    }
};

MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, PLUGIN_COMPANY, "1.0", "Any");
    // newSyntax has to be registered along with the creator, since doIt parses against the object
    // that syntax() returns.
    MStatus status = plugin.registerCommand("dkChannel", dkChannel::creator, dkChannel::newSyntax);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    return plugin.registerCommand("dkTag", dkTag::creator, dkTag::newSyntax);
}

MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    plugin.deregisterCommand("dkChannel");
    return plugin.deregisterCommand("dkTag");
}
