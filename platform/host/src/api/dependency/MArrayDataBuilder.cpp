/*
 * Collects array elements by logical index in a sorted map that the builder owns. A constructor
 * that refuses its input leaves m_elements null, and the element calls then report failure instead
 * of touching the map.
 */
#include <maya/MArrayDataBuilder.h>
#include <maya/MDataBlock.h>

#include "scene/nodes/Node.h"
#include "api/HandleAccess.h"
#include "api/dependency/ArrayElements.h"
#include "api/Bridge.h"

using namespace dvhost::scene;

MArrayDataBuilder::MArrayDataBuilder(std::unique_ptr<Elements> elements) : m_elements(std::move(elements)) {}

MArrayDataBuilder::MArrayDataBuilder(MDataBlock* block, const MObject& attribute, unsigned int, MStatus* status)
{
    Node* node = block ? objectAs<Node>(block->node()) : nullptr;
    Attribute* a = attributeOf(attribute);
    // The attribute must be an array and belong to the block's node. The unnamed count argument
    // plays no part, as the map grows on demand.
    if (!node || !a || !a->array || !node->hasAttribute(a)) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return;
    }
    m_elements = std::make_unique<Elements>();
    m_elements->node = block->node();
    m_elements->attribute = a;
    dvSetStatus(status, MStatus::kSuccess);
}

// Copies the whole map, so adding or removing elements in one builder does not change the other's
// set.
MArrayDataBuilder::MArrayDataBuilder(const MArrayDataBuilder& other)
    : m_elements(other.m_elements ? std::make_unique<Elements>(*other.m_elements) : nullptr)
{
}

MArrayDataBuilder& MArrayDataBuilder::operator=(const MArrayDataBuilder& other)
{
    if (this != &other) m_elements = other.m_elements ? std::make_unique<Elements>(*other.m_elements) : nullptr;
    return *this;
}

MArrayDataBuilder::~MArrayDataBuilder() = default;

MDataHandle MArrayDataBuilder::addElement(unsigned int logicalIndex, MStatus* status)
{
    if (!m_elements) {
        dvSetStatus(status, MStatus::kFailure);
        return MDataHandle();
    }
    // An index already present keeps its slot and value; only a new one gets a fresh value slot.
    auto [element, added] = m_elements->slots.try_emplace(logicalIndex);
    if (added) element->second = DataBlock::makeValueSlot(*m_elements->attribute);
    dvSetStatus(status, MStatus::kSuccess);
    // Map entries do not move when others are added or erased, so this pointer holds until its own
    // element goes.
    return dvhost::dataHandleOf(m_elements->node, m_elements->attribute, &element->second);
}

MDataHandle MArrayDataBuilder::addLast(MStatus* status)
{
    // One past the highest index, not the count: after 2 and 7 comes 8. An empty map starts at 0.
    const unsigned int index = m_elements && !m_elements->slots.empty() ? m_elements->slots.rbegin()->first + 1 : 0;
    return addElement(index, status);
}

MStatus MArrayDataBuilder::removeElement(unsigned int logicalIndex)
{
    if (!m_elements || !m_elements->slots.erase(logicalIndex)) return MStatus::kInvalidParameter;
    return MStatus::kSuccess;
}

unsigned int MArrayDataBuilder::elementCount(MStatus* status) const
{
    dvSetStatus(status, m_elements ? MStatus::kSuccess : MStatus::kFailure);
    return m_elements ? static_cast<unsigned int>(m_elements->slots.size()) : 0u;
}
