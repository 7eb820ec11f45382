/*
 * Adds range-checked removal and insertion and a linear search to a list of strings.
 */
#include <maya/MStringArray.h>

MStatus MStringArray::remove(unsigned int index)
{
    if (index >= m_items.size()) return MStatus::kInvalidParameter;
    m_items.erase(m_items.begin() + index);
    return MStatus::kSuccess;
}

MStatus MStringArray::insert(const MString& item, unsigned int index)
{
    // An index equal to the size is valid here and appends, unlike in remove.
    if (index > m_items.size()) return MStatus::kInvalidParameter;
    m_items.insert(m_items.begin() + index, item);
    return MStatus::kSuccess;
}

// Gives the first position when the item occurs more than once.
int MStringArray::indexOf(const MString& item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item) return static_cast<int>(i);
    return -1;
}
