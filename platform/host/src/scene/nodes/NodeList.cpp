/*
 * Adds and removes nodes through the slot number each one carries, so neither operation searches
 * the list.
 */
#include "scene/nodes/NodeList.h"

#include <algorithm>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

void NodeList::add(const NodePtr& node)
{
    node->m_listIndex = m_slots.size();
    m_slots.push_back(node);
}

void NodeList::remove(Node& node)
{
    NodePtr leaving = std::move(m_slots[node.m_listIndex]);
    ++m_holes;
    while (!m_slots.empty() && !m_slots.back()) {
        m_slots.pop_back();
        --m_holes;
    }
    // With 5 slots, 2 holes stay (4 is not above 5) and a third closes them all, keeping the
    // order.
    if (m_holes * 2 > m_slots.size()) {
        std::erase(m_slots, nullptr);
        for (size_t i = 0; i < m_slots.size(); ++i) m_slots[i]->m_listIndex = i;
        m_holes = 0;
    }
}

} // namespace dvhost::scene
