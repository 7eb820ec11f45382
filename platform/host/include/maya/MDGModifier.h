#pragma once
// Batched, undoable edits of the dependency graph. Each call queues one
// operation and checks what it can at once (a null or deleted node, a type that
// does not exist); doIt performs the queued operations in order, undoIt takes
// back everything doIt did, newest first, and doIt after undoIt does it all
// again (the same nodes come back, under the same handles).
//
// createNode answers the new node's handle at once; the node enters the scene at
// doIt. Until then it has no name and function sets refuse it, but operations of
// the same modifier (renameNode, connect, newPlugValue... and, for a DAG
// modifier, parents) may name it: they run after it is made.
//
// A step of doIt that fails (a plug that no longer exists, a connection the
// graph refuses, MEL that reports an error) is reported on the error stream as
// "MDGModifier::doIt: step N (what): why"; what this doIt had done is taken back
// and its operations are dropped, so the scene is as it was before the call. A
// later doIt performs only operations queued after it.
//
// commandToExecute runs MEL with undo on; its undo goes to the modifier (undoIt
// undoes it), not to the host's undo queue. Main thread only.
//
// addAttribute adds a new attribute (made by an MFn*Attribute's create) to the
// node alone, removeAttribute takes one so added off again (with its values and
// connections, which undoIt brings back), renameAttribute gives one so added new
// names; each is checked at doIt, as MFnDependencyNode's and addAttr are.

#include <memory>

#include <maya/MAngle.h>
#include <maya/MApiExport.h>
#include <maya/MDistance.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class DV_API MDGModifier {
public:
    MDGModifier();
    virtual ~MDGModifier();
    MDGModifier(const MDGModifier&) = delete;
    MDGModifier& operator=(const MDGModifier&) = delete;

    // A dependency (non-DAG) node; DAG types are made through MDagModifier.
    MObject createNode(const MString& type, MStatus* status = nullptr);
    MObject createNode(const MTypeId& typeId, MStatus* status = nullptr);
    // A DAG node's children go with it.
    MStatus deleteNode(const MObject& node);
    MStatus renameNode(const MObject& node, const MString& newName);

    MStatus connect(const MPlug& source, const MPlug& destination);
    MStatus connect(const MObject& sourceNode, const MObject& sourceAttribute, const MObject& destinationNode,
                    const MObject& destinationAttribute);
    MStatus disconnect(const MPlug& source, const MPlug& destination);
    MStatus disconnect(const MObject& sourceNode, const MObject& sourceAttribute, const MObject& destinationNode,
                       const MObject& destinationAttribute);

    // Values of single plugs (one leaf: "tx", "input[2]"), converted to the plug's type.
    MStatus newPlugValueBool(const MPlug& plug, bool value);
    MStatus newPlugValueShort(const MPlug& plug, short value);
    MStatus newPlugValueInt(const MPlug& plug, int value);
    MStatus newPlugValueFloat(const MPlug& plug, float value);
    MStatus newPlugValueDouble(const MPlug& plug, double value);
    MStatus newPlugValueString(const MPlug& plug, const MString& value);
    // An angle (held in radians) and a distance (held in centimetres), whatever their unit.
    MStatus newPlugValueMAngle(const MPlug& plug, const MAngle& value);
    MStatus newPlugValueMDistance(const MPlug& plug, const MDistance& value);
    // Matrix data for a matrix plug, string data for a string plug.
    MStatus newPlugValue(const MPlug& plug, const MObject& value);

    MStatus commandToExecute(const MString& command);

    MStatus addAttribute(const MObject& node, const MObject& attribute);
    MStatus removeAttribute(const MObject& node, const MObject& attribute);
    MStatus renameAttribute(const MObject& node, const MObject& attribute, const MString& shortName,
                            const MString& longName);

    MStatus doIt();
    MStatus undoIt();

    // Host side: what the modifier keeps.
    struct Operations;

protected:
    Operations& operations() { return *m_operations; }
    // Queues the making of a node of the type (DAG types with their parent, null: the world).
    MObject queueCreate(const MString& type, const MTypeId* typeId, bool dag, const MObject& parent,
                        MStatus* status);

private:
    std::unique_ptr<Operations> m_operations;
};
