#pragma once
// Base class of plug-in node types. (Declared here so registration can name the
// node kinds; the full class follows with the scene.)

#include <maya/MApiExport.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class DV_API MPxNode {
public:
    enum Type {
        kDependNode = 0,
        kLocatorNode,
        kDeformerNode,
        kManipContainer,
        kSurfaceShape,
        kFieldNode,
        kEmitterNode,
        kTransformNode,
        kLast
    };

    MPxNode();
    virtual ~MPxNode();
};
