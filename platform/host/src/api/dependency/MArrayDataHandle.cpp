/*
 * Walks the elements of one array slot, which are kept ordered by logical index, and hands them
 * out as data handles. The cursor is a logical index and a flag rather than an iterator, so each
 * access looks the element up again and fails if it is gone. A builder receives a copy of the
 * elements, and passing it to set puts the whole collection back.
 */
#include <maya/MArrayDataHandle.h>

#include <iterator>

#include "core/MainThread.h"
#include "api/HandleAccess.h"
#include "scene/values/DataBlock.h"
#include "api/dependency/ArrayElements.h"

using namespace dvhost::scene;

MArrayDataHandle::MArrayDataHandle(std::shared_ptr<dvhost::Object> node, const Attribute* attribute, DataSlot* slot)
    : m_node(std::move(node)), m_attribute(attribute), m_slot(slot)
{
    // An empty array starts with no current element, so elementIndex, next and current fail until
    // a jump or set finds one.
    m_atElement = m_slot && !m_slot->elements.empty();
    if (m_atElement) m_current = m_slot->elements.begin()->first;
}

unsigned int MArrayDataHandle::elementCount(MStatus* status) const
{
    dvSetStatus(status, m_slot ? MStatus::kSuccess : MStatus::kFailure);
    return m_slot ? static_cast<unsigned int>(m_slot->elements.size()) : 0u;
}

unsigned int MArrayDataHandle::elementIndex(MStatus* status) const
{
    const bool valid = m_slot && m_atElement && m_slot->elements.count(m_current);
    dvSetStatus(status, valid ? MStatus::kSuccess : MStatus::kFailure);
    return valid ? m_current : 0u;
}

MStatus MArrayDataHandle::next()
{
    if (!m_slot || !m_atElement) return MStatus::kFailure;
    // Searching above the current index skips gaps: with elements 0, 4 and 7, next moves from 4 to
    // 7. It also works if the current element has been removed.
    auto following = m_slot->elements.upper_bound(m_current);
    if (following == m_slot->elements.end()) {
        m_atElement = false;
        return MStatus::kFailure;
    }
    m_current = following->first;
    return MStatus::kSuccess;
}

MStatus MArrayDataHandle::jumpToElement(unsigned int logicalIndex)
{
    // Takes a logical index, and a failed jump leaves the cursor where it was.
    if (!m_slot || !m_slot->elements.count(logicalIndex)) return MStatus::kInvalidParameter;
    m_current = logicalIndex;
    m_atElement = true;
    return MStatus::kSuccess;
}

MStatus MArrayDataHandle::jumpToArrayElement(unsigned int position)
{
    // Takes a position in index order, not a logical index: with elements 2, 5 and 9, position 1
    // lands on index 5.
    if (!m_slot || position >= m_slot->elements.size()) return MStatus::kInvalidParameter;
    m_current = std::next(m_slot->elements.begin(), static_cast<long>(position))->first;
    m_atElement = true;
    return MStatus::kSuccess;
}

MDataHandle MArrayDataHandle::current(MStatus* status)
{
    if (m_slot && m_atElement)
        if (auto element = m_slot->elements.find(m_current); element != m_slot->elements.end()) {
            dvSetStatus(status, MStatus::kSuccess);
            return dvhost::dataHandleOf(m_node, m_attribute, &element->second);
        }
    dvSetStatus(status, MStatus::kInvalidParameter);
    return MDataHandle();
}

// The array was evaluated, every element, when the handle was made (inputArrayValue).
MDataHandle MArrayDataHandle::inputValue(MStatus* status) { return current(status); }
MDataHandle MArrayDataHandle::outputValue(MStatus* status) { return current(status); }

MArrayDataBuilder MArrayDataHandle::builder(MStatus* status)
{
    if (!m_slot) {
        dvSetStatus(status, MStatus::kFailure);
        return MArrayDataBuilder();
    }
    auto elements = std::make_unique<MArrayDataBuilder::Elements>();
    elements->node = m_node;
    elements->attribute = m_attribute;
    // This is a copy, so edits in the builder reach the array only through set.
    elements->slots = m_slot->elements;
    dvSetStatus(status, MStatus::kSuccess);
    return MArrayDataBuilder(std::move(elements));
}

MStatus MArrayDataHandle::set(const MArrayDataBuilder& builder)
{
    const MArrayDataBuilder::Elements* elements = builder.elements();
    if (!m_slot || !elements || elements->attribute != m_attribute || elements->node != m_node)
        return MStatus::kInvalidParameter;
    // Replaces all elements and then moves the cursor to the first. Data handles taken earlier
    // point at the previous element slots, so fetch them again.
    m_slot->elements = elements->slots;
    m_atElement = !m_slot->elements.empty();
    if (m_atElement) m_current = m_slot->elements.begin()->first;
    return MStatus::kSuccess;
}

MStatus MArrayDataHandle::setAllClean()
{
    if (!m_slot) return MStatus::kFailure;
    m_slot->setDirty(false);
    return MStatus::kSuccess;
}
