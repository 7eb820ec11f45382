#pragma once
// MDGModifier for the DAG: it makes DAG nodes and moves them in the hierarchy.
//
// createNode makes the node under `parent` (a null parent: the world). A shape
// made without a parent gets a transform made for it, named as the type's
// transforms are ("transform1"), with the shape named after it; the transform is
// what createNode answers then. The parent may be a node this modifier makes.
//
// reparentNode moves a node under another (null: the world), keeping its own
// translate, rotate and scale (where it is in the world may change).

#include <maya/MApiExport.h>
#include <maya/MDGModifier.h>

class DV_API MDagModifier : public MDGModifier {
public:
    MObject createNode(const MString& type, const MObject& parent = MObject::kNullObj, MStatus* status = nullptr);
    MObject createNode(const MTypeId& typeId, const MObject& parent = MObject::kNullObj, MStatus* status = nullptr);
    MStatus reparentNode(const MObject& node, const MObject& newParent = MObject::kNullObj);
};
