#pragma once
// The function set of every node. Attaches to any live node.
//
// findPlug takes a long or short attribute name, an element ("pts[3]") or a
// child path ("pts[3].px", "translate.translateX"); a name the node does not
// have fails with kInvalidParameter and returns a null plug.
// getConnections gives the node's plugs that have connections, once each, in the
// order their first connection was made.
// addAttribute adds an attribute made by an MFn*Attribute's create to this node
// alone (a dynamic attribute: listAttr -ud, getAttr, files see it); it must be
// new (on no node or type), its names free on the node. removeAttribute takes
// such an attribute off again, breaking its connections; the type's own cannot
// be removed. Neither is undoable (MDGModifier's are); a refusal reports why on
// the error stream and returns kInvalidParameter. Only attributes of the one node
// (kLocalDynamicAttr, the default) are added or removed here; another class is
// refused.

#include <maya/MApiExport.h>
#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class MPxNode;

class DV_API MFnDependencyNode : public MFnBase {
public:
    MFnDependencyNode() = default;
    explicit MFnDependencyNode(const MObject& node, MStatus* status = nullptr);

    MFn::Type type() const override;

    // Creates a node of the type (named from it) and attaches to it.
    MObject create(const MString& typeName, MStatus* status = nullptr);
    MObject create(const MString& typeName, const MString& name, MStatus* status = nullptr);

    MString name(MStatus* status = nullptr) const;
    // Returns the name the node got (a taken name gets a number appended).
    MString setName(const MString& name, MStatus* status = nullptr);
    MString typeName(MStatus* status = nullptr) const;
    MTypeId typeId(MStatus* status = nullptr) const;

    MPlug findPlug(const MString& attributeName, MStatus* status = nullptr) const;
    MPlug findPlug(const MString& attributeName, bool wantNetworkedPlug, MStatus* status = nullptr) const;
    MPlug findPlug(const MObject& attribute, MStatus* status = nullptr) const;
    MPlug findPlug(const MObject& attribute, bool wantNetworkedPlug, MStatus* status = nullptr) const;
    MStatus getConnections(MPlugArray& plugs) const;

    unsigned int attributeCount(MStatus* status = nullptr) const;
    MObject attribute(unsigned int index, MStatus* status = nullptr) const;
    MObject attribute(const MString& name, MStatus* status = nullptr) const;
    bool hasAttribute(const MString& name, MStatus* status = nullptr) const;
    enum MAttrClass { kLocalDynamicAttr = 1, kNormalAttr, kExtensionAttr, kInvalidAttr };
    MStatus addAttribute(const MObject& attribute, MAttrClass type = kLocalDynamicAttr);
    MStatus removeAttribute(const MObject& attribute, MAttrClass type = kLocalDynamicAttr);

    // The plug-in's object of a plug-in node; null (kFailure) for built-in nodes.
    MPxNode* userNode(MStatus* status = nullptr) const;
    bool isFromReferencedFile(MStatus* status = nullptr) const;
};
