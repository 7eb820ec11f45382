// MPlugArray and MObjectArray: removal and insertion out of range fail with kInvalidParameter.
#include <maya/MObjectArray.h>
#include <maya/MPlugArray.h>

namespace {

// An index equal to the size appends: with three items, 3 is accepted and 4 is refused. The check
// has to come first, as forming an iterator past the end is undefined.
template <class Items, class Item>
MStatus insertAt(Items& items, const Item& item, unsigned int index)
{
    if (index > items.size()) return MStatus::kInvalidParameter;
    items.insert(items.begin() + index, item);
    return MStatus::kSuccess;
}

// Stricter than insertion, because erase needs an existing element: with three items 2 is the last
// valid index, and an empty array refuses them all.
template <class Items>
MStatus removeAt(Items& items, unsigned int index)
{
    if (index >= items.size()) return MStatus::kInvalidParameter;
    items.erase(items.begin() + index);
    return MStatus::kSuccess;
}

} // namespace

MStatus MPlugArray::remove(unsigned int index) { return removeAt(m_items, index); }
MStatus MPlugArray::insert(const MPlug& plug, unsigned int index) { return insertAt(m_items, plug, index); }
MStatus MObjectArray::remove(unsigned int index) { return removeAt(m_items, index); }
MStatus MObjectArray::insert(const MObject& object, unsigned int index) { return insertAt(m_items, object, index); }
