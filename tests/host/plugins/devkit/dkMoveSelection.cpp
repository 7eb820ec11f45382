// Devkit-style plug-in: an undoable command that moves objects, reading its
// flags and objects through MArgDatabase.
//   dkMoveSelection [-x X] [-y Y] [-z Z] [-world] [OBJECT...]
//     moves the named transforms (or, with none named, the selected ones) by
//     (X, Y, Z) in their parent's space, or in world space with -world; returns
//     how many it moved. Undo moves them back, redo moves them again.
#include <maya/MArgDatabase.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MSyntax.h>
#include <maya/MFnTransform.h>
#include <maya/MVector.h>

#include <vector>

namespace {

const char* const kXFlag = "-x";
const char* const kYFlag = "-y";
const char* const kZFlag = "-z";

} // namespace

class dkMoveSelection : public MPxCommand {
public:
    static void* creator() { return new dkMoveSelection; }

    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag(kXFlag, "-xDistance", MSyntax::kDouble);
        syntax.addFlag(kYFlag, "-yDistance", MSyntax::kDouble);
        syntax.addFlag(kZFlag, "-zDistance", MSyntax::kDouble);
        // Written without the dash, as some kits' samples do.
        syntax.addFlag("w", "world");
        syntax.setObjectType(MSyntax::kSelectionList, 0);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase db(syntax(), args, &status);
        CHECK_MSTATUS_AND_RETURN_IT(status);
        for (const char* flag : {kXFlag, kYFlag, kZFlag}) {
            double distance = 0.0;
            if (db.isFlagSet(flag)) {
                CHECK_MSTATUS_AND_RETURN_IT(db.getFlagArgument(flag, 0, distance));
            }
            m_offset[static_cast<unsigned int>(flag[1] - 'x')] = distance;
        }
        m_space = db.isFlagSet("world") ? MSpace::kWorld : MSpace::kTransform;

        MSelectionList objects;
        CHECK_MSTATUS_AND_RETURN_IT(db.getObjects(objects));
        for (MItSelectionList it(objects, MFn::kTransform); !it.isDone(); it.next()) {
            MDagPath path;
            if (it.getDagPath(path)) m_moved.push_back(path);
        }
        if (m_moved.empty()) {
            displayError("dkMoveSelection: nothing to move; name or select a transform");
            return MS::kFailure;
        }
        return redoIt();
    }

    MStatus redoIt() override { return moveBy(m_offset, m_moved.size()); }
    MStatus undoIt() override { return moveBy(-m_offset, 0); }
    bool isUndoable() const override { return true; }

private:
    MStatus moveBy(const MVector& offset, size_t resultCount)
    {
        for (const MDagPath& path : m_moved) {
            MFnTransform transform(path);
            CHECK_MSTATUS_AND_RETURN_IT(transform.translateBy(offset, m_space));
        }
        if (resultCount) setResult(static_cast<int>(resultCount));
        return MS::kSuccess;
    }

    MVector m_offset;
    MSpace::Space m_space = MSpace::kTransform;
    std::vector<MDagPath> m_moved;
};

MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, PLUGIN_COMPANY, "1.0", "Any");
    return plugin.registerCommand("dkMoveSelection", dkMoveSelection::creator, dkMoveSelection::newSyntax);
}

MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    return plugin.deregisterCommand("dkMoveSelection");
}
