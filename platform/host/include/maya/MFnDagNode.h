#pragma once
// The function set of DAG nodes: their place in the hierarchy and their matrices.
// Attaches to any live DAG node (transforms and shapes), from its MObject or its
// MDagPath; the host has no instancing, so each node has one path and one parent
// (the world's children have the world as parent).

#include <maya/MApiExport.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class DV_API MFnDagNode : public MFnDependencyNode {
public:
    MFnDagNode() = default;
    explicit MFnDagNode(const MObject& node, MStatus* status = nullptr);
    explicit MFnDagNode(const MDagPath& path, MStatus* status = nullptr);

    MFn::Type type() const override;
    MStatus setObject(const MDagPath& path);
    using MFnDependencyNode::setObject;

    unsigned int parentCount(MStatus* status = nullptr) const;
    MObject parent(unsigned int index, MStatus* status = nullptr) const;
    unsigned int childCount(MStatus* status = nullptr) const;
    MObject child(unsigned int index, MStatus* status = nullptr) const;
    bool hasChild(const MObject& node, MStatus* status = nullptr) const;
    bool hasParent(const MObject& node, MStatus* status = nullptr) const;

    MStatus getPath(MDagPath& path) const;
    MDagPath dagPath(MStatus* status = nullptr) const;
    MString fullPathName(MStatus* status = nullptr) const;
    MString partialPathName(MStatus* status = nullptr) const;

    // The node's local matrix (the identity for a shape).
    MMatrix transformationMatrix(MStatus* status = nullptr) const;
    bool isIntermediateObject(MStatus* status = nullptr) const;
};
