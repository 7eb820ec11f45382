#pragma once
// Elements of an array attribute being put together in compute, apart from the
// node's data block until MArrayDataHandle::set takes them. addElement answers
// the element of that logical index (made with the attribute's defaults when it
// is new), addLast makes one after the highest index, removeElement drops one
// (kInvalidParameter when there is none). Handles from addElement stay valid
// while the builder lives and does not drop their element.

#include <memory>

#include <maya/MApiExport.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MDataBlock;

class DV_API MArrayDataBuilder {
public:
    MArrayDataBuilder() = default;
    // An empty builder for an array attribute of the data block's node; the count is a hint.
    MArrayDataBuilder(MDataBlock* block, const MObject& attribute, unsigned int count, MStatus* status = nullptr);
    MArrayDataBuilder(const MArrayDataBuilder& other);
    MArrayDataBuilder& operator=(const MArrayDataBuilder& other);
    ~MArrayDataBuilder();

    MDataHandle addElement(unsigned int logicalIndex, MStatus* status = nullptr);
    MDataHandle addLast(MStatus* status = nullptr);
    MStatus removeElement(unsigned int logicalIndex);
    unsigned int elementCount(MStatus* status = nullptr) const;

    // Host side: what the builder holds.
    struct Elements;
    const Elements* elements() const { return m_elements.get(); }
    explicit MArrayDataBuilder(std::unique_ptr<Elements> elements);

private:
    std::unique_ptr<Elements> m_elements;
};
