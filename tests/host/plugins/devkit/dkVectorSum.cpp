// Devkit-style plug-in: a command reading its arguments as vectors, with plain
// C++ entry points (no extern "C") as plug-ins usually define them.
//   dkVectorSum X Y Z [X Y Z...]   the sum of the vectors, as "x y z"
//   dkVectorSum -point X Y Z ...   the same, read through MArgList::get as points
#include <maya/MArgList.h>
#include <maya/MFnPlugin.h>
#include <maya/MPoint.h>
#include <maya/MPxCommand.h>
#include <maya/MVector.h>

class dkVectorSum : public MPxCommand {
public:
    static void* creator() { return new dkVectorSum; }

    MStatus doIt(const MArgList& args) override
    {
        unsigned int index = 0;
        bool asPoints = false;
        if (args.length() > 0 && args.asString(0) == "-point") {
            asPoints = true;
            index = 1;
        }
        if (index >= args.length()) {
            displayError("dkVectorSum: give at least one vector");
            return MS::kInvalidParameter;
        }
        MVector sum;
        while (index < args.length()) {
            MStatus status;
            if (asPoints) {
                MPoint point;
                status = args.get(index, point);
                CHECK_MSTATUS_AND_RETURN_IT(status);
                sum += MVector(point.x, point.y, point.z);
            } else {
                sum += args.asVector(index, 3, &status);
                CHECK_MSTATUS_AND_RETURN_IT(status);
            }
        }
        MString text;
        text += sum.x;
        text += " ";
        text += sum.y;
        text += " ";
        text += sum.z;
        setResult(text);
        return MS::kSuccess;
    }
};

MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, PLUGIN_COMPANY, "1.0", "Any");
    MStatus status = plugin.registerCommand("dkVectorSum", dkVectorSum::creator);
    CHECK_MSTATUS_AND_RETURN_IT(status);
    return status;
}

MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    MStatus status = plugin.deregisterCommand("dkVectorSum");
    CHECK_MSTATUS(status);
    return status;
}
