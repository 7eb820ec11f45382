// Devkit-style plug-in: walking the vertices of meshes.
//   dkVertexWalk [-world]   for each selected mesh (or its transform): its vertex and
//                           face counts and the centre of its vertices; for a
//                           selected vertex component, each vertex's index and
//                           position. Prints one line each; returns the number of
//                           vertices visited.
//   dkVertexLift DISTANCE   raises every vertex of the selected meshes by DISTANCE
//                           along object-space y through MFnMesh::setPoints
#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MIOStream.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>

namespace {

// Two commands that work on the meshes in the active selection, one reading vertices and one
// moving them. Both walk the selection list, attach an MFnMesh to each DAG path and pass over
// entries where that fails, so a mixed selection is not an error. dkVertexWalk prints through
// printPoint and returns a count, while dkVertexLift writes changed points back and returns no
// value.
void printPoint(const MPoint& p) { cout << "(" << p.x << ", " << p.y << ", " << p.z << ")"; }

} // namespace

// A null component means the whole object was selected and gets one summary line; otherwise just
// the selected vertices are listed. Both branches add to the same visited total.
class dkVertexWalk : public MPxCommand {
public:
    static void* creator() { return new dkVertexWalk; }
    MStatus doIt(const MArgList& args) override
    {
        // The flag is recognised only as the first argument; anything else means object space.
        const MSpace::Space space = args.length() > 0 && args.asString(0) == "-world" ? MSpace::kWorld : MSpace::kObject;
        MSelectionList selection;
        MGlobal::getActiveSelectionList(selection);
        int visited = 0;
        for (MItSelectionList it(selection); !it.isDone(); it.next()) {
            MDagPath path;
            MObject component;
            if (!it.getDagPath(path, component)) continue;
            MStatus status;
            // The function set is built from a DAG path and not from a bare MObject, because
            // world-space points need the transforms along the path.
            MFnMesh mesh(path, &status);
            if (!status) continue;
            if (component.isNull()) {
                MPointArray points;
                CHECK_MSTATUS_AND_RETURN_IT(mesh.getPoints(points, space));
                MPoint centre(0, 0, 0);
                // Each point is divided by the count before it is added: (0, 0, 0) and (4, 2, 0)
                // contribute (0, 0, 0) and (2, 1, 0), giving the centre (2, 1, 0). With no points
                // the loop never runs, so nothing is divided by 0.
                for (unsigned int i = 0; i < points.length(); ++i) centre += MVector(points[i]) / points.length();
                MIntArray counts, vertices;
                // vertices holds one entry per corner of each face, so shared vertices repeat: a
                // plain cube has 8 vertices and 6 faces but 24 face-vertices.
                CHECK_MSTATUS_AND_RETURN_IT(mesh.getVertices(counts, vertices));
                cout << mesh.partialPathName().asChar() << ": " << mesh.numVertices() << " vertices, "
                     << mesh.numPolygons() << " faces, " << vertices.length() << " face-vertices, centre ";
                printPoint(centre);
                cout << endl;
                visited += mesh.numVertices();
                continue;
            }
            // status is tested in the condition, so a component on which the iterator cannot be
            // built is passed over without output.
            for (MItMeshVertex vertex(path, component, &status); status && !vertex.isDone(); vertex.next()) {
                cout << mesh.partialPathName().asChar() << ".vtx[" << vertex.index() << "] ";
                printPoint(vertex.position(space));
                cout << endl;
                ++visited;
            }
        }
        setResult(visited);
        return MS::kSuccess;
    }
};

// Edits the points directly and does not override isUndoable, so Maya's undo does not call back
// into this command.
class dkVertexLift : public MPxCommand {
public:
    static void* creator() { return new dkVertexLift; }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        // A missing or unreadable distance returns here, before any mesh is touched.
        const double distance = args.asDouble(0, &status);
        CHECK_MSTATUS_AND_RETURN_IT(status);
        MSelectionList selection;
        MGlobal::getActiveSelectionList(selection);
        for (MItSelectionList it(selection); !it.isDone(); it.next()) {
            MDagPath path;
            // Only the path is asked for, so selecting a few vertices still lifts the whole mesh.
            if (!it.getDagPath(path)) continue;
            MFnMesh mesh(path, &status);
            if (!status) continue;
            MPointArray points;
            // getPoints and setPoints both default to object space, so the points go back in the
            // space they were read in; with a distance of 0.5, a vertex at y 1 ends at 1.5
            // whatever the transform above it.
            CHECK_MSTATUS_AND_RETURN_IT(mesh.getPoints(points));
            for (unsigned int i = 0; i < points.length(); ++i) points[i].y += distance;
            CHECK_MSTATUS_AND_RETURN_IT(mesh.setPoints(points));
        }
        return MS::kSuccess;
    }
};

MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, PLUGIN_COMPANY, "1.0", "Any");
    // Neither command takes a syntax creator, as both read MArgList by position.
    CHECK_MSTATUS_AND_RETURN_IT(plugin.registerCommand("dkVertexWalk", dkVertexWalk::creator));
    CHECK_MSTATUS_AND_RETURN_IT(plugin.registerCommand("dkVertexLift", dkVertexLift::creator));
    return MS::kSuccess;
}

MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj);
    CHECK_MSTATUS_AND_RETURN_IT(plugin.deregisterCommand("dkVertexWalk"));
    CHECK_MSTATUS_AND_RETURN_IT(plugin.deregisterCommand("dkVertexLift"));
    return MS::kSuccess;
}
