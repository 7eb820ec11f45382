#pragma once
// A handle to the elements of an array attribute in a node's data block, as
// compute sees them (MDataBlock::inputArrayValue / outputArrayValue).
//
// The elements are kept by logical index ("input[3]"), in ascending order; the
// handle has a current element, the first one at the start. next() moves to the
// following element and fails (kFailure) past the last; jumpToElement moves to a
// logical index, jumpToArrayElement to a position (0 .. elementCount() - 1), both
// failing with kInvalidParameter, and leaving the current element as it was,
// when there is no such element. inputValue / outputValue hand out the current
// element (a null handle and kInvalidParameter when there is none).
//
// builder() copies the elements into an MArrayDataBuilder; set() makes the
// builder's elements the array's, as they stand when it is called.

#include <memory>

#include <maya/MApiExport.h>
#include <maya/MArrayDataBuilder.h>
#include <maya/MDataHandle.h>
#include <maya/MStatus.h>

class DV_API MArrayDataHandle {
public:
    MArrayDataHandle() = default;
    // Host side: the array slot of an attribute of a node.
    MArrayDataHandle(std::shared_ptr<dvhost::Object> node, const dvhost::scene::Attribute* attribute,
                     dvhost::scene::DataSlot* slot);

    unsigned int elementCount(MStatus* status = nullptr) const;
    unsigned int elementIndex(MStatus* status = nullptr) const;
    MStatus next();
    MStatus jumpToElement(unsigned int logicalIndex);
    MStatus jumpToArrayElement(unsigned int position);

    MDataHandle inputValue(MStatus* status = nullptr);
    MDataHandle outputValue(MStatus* status = nullptr);

    MArrayDataBuilder builder(MStatus* status = nullptr);
    MStatus set(const MArrayDataBuilder& builder);

    // Marks every element computed.
    MStatus setAllClean();
    MStatus setClean() { return setAllClean(); }

private:
    MDataHandle current(MStatus* status);

    std::shared_ptr<dvhost::Object> m_node; // keeps the node's memory while the handle lives
    const dvhost::scene::Attribute* m_attribute = nullptr;
    dvhost::scene::DataSlot* m_slot = nullptr;
    unsigned int m_current = 0; // logical index of the current element
    bool m_atElement = false;   // false: before the first element, or past the last
};
