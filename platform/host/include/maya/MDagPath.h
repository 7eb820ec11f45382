#pragma once
// A path from the world down through the DAG to one node: a transform, or a
// shape below its transform. The host has no instancing, so every DAG node has
// exactly one path and a path is known by its last node; it follows the node when
// the node is reparented, and is invalid once the node is deleted. The world's
// path has length 0; a default-constructed path is empty (invalid, no node).
//
// length() counts the nodes below the world. transform() is the last transform on
// the path (the node itself for a transform, the parent transform for a shape).
// inclusiveMatrix() is the world matrix of the last node, exclusiveMatrix() that
// of its parent (row vectors: a point maps as p * M).
// partialPathName() is the node's name (names are unique in the scene);
// fullPathName() is "|group1|pCube1|pCubeShape1".
//
// Calls that read the scene are main-thread only.

#include <maya/MApiExport.h>
#include <maya/MFn.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MDagPathArray;

namespace dvhost {
struct HandleAccess;
}

class DV_API MDagPath {
public:
    MDagPath() = default;

    // The path of a DAG node (kInvalidParameter for anything else).
    static MStatus getAPathTo(const MObject& node, MDagPath& path);
    // Its one path, as an array.
    static MStatus getAllPathsTo(const MObject& node, MDagPathArray& paths);

    bool isValid(MStatus* status = nullptr) const;
    MObject node(MStatus* status = nullptr) const;
    MObject transform(MStatus* status = nullptr) const;
    unsigned int length(MStatus* status = nullptr) const;
    MFn::Type apiType(MStatus* status = nullptr) const;
    bool hasFn(MFn::Type type, MStatus* status = nullptr) const;

    unsigned int childCount(MStatus* status = nullptr) const;
    MObject child(unsigned int index, MStatus* status = nullptr) const;
    // Extends the path to a child of its last node.
    MStatus push(const MObject& child);
    // Shortens the path by `count` nodes (not past the world).
    MStatus pop(unsigned int count = 1);
    // From a transform with exactly one shape directly below it, down to that
    // shape; a path that ends in a shape stays as it is.
    MStatus extendToShape();
    MStatus extendToShapeDirectlyBelow(unsigned int index);
    MStatus numberOfShapesDirectlyBelow(unsigned int& count) const;

    MMatrix inclusiveMatrix(MStatus* status = nullptr) const;
    MMatrix exclusiveMatrix(MStatus* status = nullptr) const;
    MMatrix inclusiveMatrixInverse(MStatus* status = nullptr) const;
    MMatrix exclusiveMatrixInverse(MStatus* status = nullptr) const;

    MString fullPathName(MStatus* status = nullptr) const;
    MString partialPathName(MStatus* status = nullptr) const;

    bool operator==(const MDagPath& other) const { return m_node == other.m_node; }
    bool operator!=(const MDagPath& other) const { return m_node != other.m_node; }

private:
    friend struct dvhost::HandleAccess;
    MObject m_node; // the last node of the path; null: an empty path
};
