#pragma once
// Base of plug-in node types. The host makes an instance through the type's
// creator, attaches it to its node, then calls postConstructor; deleting the node
// deletes the instance.
//
// Host defaults of the virtual operations: postConstructor does nothing; compute
// answers kUnknownParameter (the data block's value stands); getInternalValue and
// setInternalValue answer false (the host keeps the value); legalConnection and
// legalDisconnection answer kUnknownParameter (the host decides: legal);
// connectionMade / connectionBroken answer kUnknownParameter; shouldSave answers
// kUnknownParameter (the host decides); type answers kDependNode; isAbstractClass false.
//
// addAttribute and attributeAffects work only while the type's initializer runs
// (inside MFnPlugin::registerNode); otherwise they fail with kFailure. An
// attribute that is null or not an attribute, or one already added, fails with
// kInvalidParameter; attributeAffects between attributes not added to the type
// fails with kInvalidParameter.
//
// name, thisMObject, typeId and typeName describe the node the instance is
// attached to; in the creator, before the host attached it, they are empty.

#include <maya/MApiExport.h>
#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

namespace dvhost::scene { class PluginNode; }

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

    virtual void postConstructor();
    virtual MStatus compute(const MPlug& plug, MDataBlock& dataBlock);
    virtual bool getInternalValue(const MPlug& plug, MDataHandle& handle);
    virtual bool setInternalValue(const MPlug& plug, const MDataHandle& handle);
    virtual MStatus legalConnection(const MPlug& plug, const MPlug& otherPlug, bool asSrc, bool& isLegal) const;
    virtual MStatus legalDisconnection(const MPlug& plug, const MPlug& otherPlug, bool asSrc, bool& isLegal) const;
    virtual MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    virtual MStatus connectionBroken(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    virtual MStatus shouldSave(const MPlug& plug, bool& isSaving);
    virtual Type type() const;
    virtual bool isAbstractClass() const;

    MObject thisMObject() const;
    MString name() const;
    MTypeId typeId() const;
    MString typeName() const;

    // Kept for the host API; this host never deletes a node on its own.
    void setExistWithoutInConnections(bool flag);
    bool existWithoutInConnections(MStatus* status = nullptr) const;
    void setExistWithoutOutConnections(bool flag);
    bool existWithoutOutConnections(MStatus* status = nullptr) const;

    // The node's data block, for writing outputs outside compute.
    MDataBlock forceCache(const MDGContext& context = MDGContext::fsNormal);

    static MStatus addAttribute(const MObject& attribute);
    static MStatus attributeAffects(const MObject& whenChanges, const MObject& isAffected);

private:
    friend class dvhost::scene::PluginNode;
    dvhost::scene::PluginNode* m_host = nullptr;
    bool m_existWithoutInConnections = true;
    bool m_existWithoutOutConnections = true;
};
