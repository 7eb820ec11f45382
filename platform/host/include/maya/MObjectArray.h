/*
 * Keeps its handles in a std::vector, so an entry counts as one more handle to its object and
 * keeps that object in memory until the entry is overwritten or dropped.
 */
#pragma once
// An array of object handles. An index past the end asserts in builds with
// assertions (dvCheckedIndex.h).

#include <vector>

#include <maya/MApiExport.h>
#include <maya/dvCheckedIndex.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class DV_API MObjectArray {
public:
    MObjectArray() = default;

    unsigned int length() const { return static_cast<unsigned int>(m_items.size()); }
    MObject& operator[](unsigned int i) { return dvCheckedElement(m_items, i); }
    const MObject& operator[](unsigned int i) const { return dvCheckedElement(m_items, i); }
    MStatus append(const MObject& object) { m_items.push_back(object); return MStatus::kSuccess; }
    MStatus clear() { m_items.clear(); return MStatus::kSuccess; }
    // Growing fills the new slots with null handles; shrinking from 5 to 2 drops the last three
    // handles.
    MStatus setLength(unsigned int length) { m_items.resize(length); return MStatus::kSuccess; }
    MStatus remove(unsigned int index);
    MStatus insert(const MObject& object, unsigned int index);

private:
    std::vector<MObject> m_items;
};
