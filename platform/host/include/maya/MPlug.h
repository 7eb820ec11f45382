#pragma once
// A plug: one attribute of one node, or one element of an array attribute, or a
// child of either ("node.pts[3].px"). Reading a plug evaluates it (a connected
// input takes its source's value; a dirty output asks its node's compute);
// writing stores the value and dirties what depends on it.
//
// getValue converts numbers among the numeric types; reading a string or matrix
// plug as a number, a number as matrix data, or any value of a compound plug
// fails with kInvalidParameter and leaves the argument as it was. getValue into
// an MObject gives a matrix data object for matrix plugs, a string data object
// for string plugs. A null plug, or one whose node was deleted, fails with kFailure.
//
// operator== with an attribute object is true when the plug is on that attribute
// (any element), the way compute tells which output is asked for.

#include <vector>

#include <maya/MApiExport.h>
#include <maya/MDGContext.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTime.h>

class MPlugArray;

class DV_API MPlug {
public:
    MPlug() = default;
    MPlug(const MObject& node, const MObject& attribute);

    bool isNull(MStatus* status = nullptr) const;
    MObject node(MStatus* status = nullptr) const;
    MObject attribute(MStatus* status = nullptr) const;
    // "node.attribute" with long names ("persp.translateX"), indices included.
    MString name(MStatus* status = nullptr) const;
    // The attribute path ("tx", "pts[3].px"), short names unless useLongNames.
    MString partialName(bool includeNodeName = false, bool includeNonMandatoryIndices = false,
                        bool includeInstancedIndices = false, bool useAlias = false,
                        bool useFullAttributePath = false, bool useLongNames = false,
                        MStatus* status = nullptr) const;

    MStatus getValue(float& value, const MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(double& value, const MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(int& value, const MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(short& value, const MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(bool& value, const MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(MString& value, const MDGContext& context = MDGContext::fsNormal) const;
    MStatus getValue(MObject& value, const MDGContext& context = MDGContext::fsNormal) const;
    // A time plug's value (held in seconds), in the UI time unit.
    MStatus getValue(MTime& value, const MDGContext& context = MDGContext::fsNormal) const;

    MStatus setValue(float value);
    MStatus setValue(double value);
    MStatus setValue(int value);
    MStatus setValue(short value);
    MStatus setValue(bool value);
    MStatus setValue(const MString& value);
    MStatus setValue(const char* value);
    MStatus setValue(const MTime& value); // stored in seconds
    // Matrix data for matrix plugs, string data for string plugs.
    // A locked plug (or one below a locked plug) and a connected destination
    // refuse every setValue with kFailure and keep their value.
    MStatus setValue(const MObject& value);

    // Locked as setAttr -l locks: the plug itself or one above it.
    bool isLocked(MStatus* status = nullptr) const;
    MStatus setLocked(bool locked);

    float asFloat(const MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    double asDouble(const MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    int asInt(const MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    short asShort(const MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    bool asBool(const MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    MString asString(const MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    MObject asMObject(const MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;
    MTime asMTime(const MDGContext& context = MDGContext::fsNormal, MStatus* status = nullptr) const;

    // Connections. connectedTo fills `plugs` with the plugs at the other ends:
    // asDst the one feeding this plug, asSrc those it feeds (in the order made);
    // true when there is any.
    bool isConnected(MStatus* status = nullptr) const;
    bool isDestination(MStatus* status = nullptr) const;
    bool isSource(MStatus* status = nullptr) const;
    bool connectedTo(MPlugArray& plugs, bool asDst, bool asSrc, MStatus* status = nullptr) const;

    // Structure.
    bool isArray(MStatus* status = nullptr) const;     // a whole array plug
    bool isElement(MStatus* status = nullptr) const;   // an element of an array plug
    bool isCompound(MStatus* status = nullptr) const;
    bool isChild(MStatus* status = nullptr) const;
    bool isKeyable(MStatus* status = nullptr) const;
    bool isNetworked(MStatus* status = nullptr) const; // false: this host has no networked plugs
    unsigned int logicalIndex(MStatus* status = nullptr) const;
    unsigned int numElements(MStatus* status = nullptr) const;
    unsigned int numChildren(MStatus* status = nullptr) const;
    MPlug elementByLogicalIndex(unsigned int logicalIndex, MStatus* status = nullptr) const;
    MPlug elementByPhysicalIndex(unsigned int physicalIndex, MStatus* status = nullptr) const;
    MPlug child(unsigned int index, MStatus* status = nullptr) const;
    MPlug child(const MObject& attribute, MStatus* status = nullptr) const;
    MPlug parent(MStatus* status = nullptr) const;
    MPlug array(MStatus* status = nullptr) const;

    bool operator==(const MPlug& other) const;
    bool operator!=(const MPlug& other) const { return !(*this == other); }
    bool operator==(const MObject& attribute) const;
    bool operator!=(const MObject& attribute) const { return !(*this == attribute); }

private:
    // The host makes plugs with element indices (the logical index of each array
    // on the way down) through its access header.
    friend struct dvhost::HandleAccess;
    MPlug(const MObject& node, const MObject& attribute, std::vector<unsigned> indices);

    MObject m_node;
    MObject m_attribute;
    std::vector<unsigned> m_indices;
};
