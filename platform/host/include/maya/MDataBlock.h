#pragma once
// A node's data block as compute and forceCache see it.
//
// inputValue evaluates the plug first (pulls a connected input, computes a dirty
// one), then hands out its value. outputValue hands out the value as stored,
// without evaluation, for writing. setClean marks a plug computed (a compound:
// every child). Attributes the node does not have, or a deleted node, give a null
// handle and kInvalidParameter / kFailure.
//
// inputArrayValue / outputArrayValue do the same for an array attribute and hand
// out its elements (inputArrayValue evaluates each of them first); an attribute
// that is not an array gives an empty handle and kInvalidParameter.

#include <memory>

#include <maya/MApiExport.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDGContext.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

class DV_API MDataBlock {
public:
    MDataBlock() = default;

    MDataHandle inputValue(const MPlug& plug, MStatus* status = nullptr);
    MDataHandle inputValue(const MObject& attribute, MStatus* status = nullptr);
    MDataHandle outputValue(const MPlug& plug, MStatus* status = nullptr);
    MDataHandle outputValue(const MObject& attribute, MStatus* status = nullptr);
    MArrayDataHandle inputArrayValue(const MPlug& plug, MStatus* status = nullptr);
    MArrayDataHandle inputArrayValue(const MObject& attribute, MStatus* status = nullptr);
    MArrayDataHandle outputArrayValue(const MPlug& plug, MStatus* status = nullptr);
    MArrayDataHandle outputArrayValue(const MObject& attribute, MStatus* status = nullptr);
    MStatus setClean(const MPlug& plug);
    MStatus setClean(const MObject& attribute);
    bool isClean(const MObject& attribute, MStatus* status = nullptr);
    MDGContext& context() { return MDGContext::fsNormal; }

    // Host side: the block's node.
    const std::shared_ptr<dvhost::Object>& node() const { return m_node; }

private:
    // A node's data block is handed out by the host (compute, MPxNode::forceCache) only.
    friend struct dvhost::HandleAccess;
    explicit MDataBlock(std::shared_ptr<dvhost::Object> node) : m_node(std::move(node)) {}

    std::shared_ptr<dvhost::Object> m_node;
};
