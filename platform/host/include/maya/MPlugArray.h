/*
 * Holds plugs by value in a std::vector, the form in which MPlug::connectedTo hands back its
 * results; an entry's node and attribute handles keep both in memory.
 */
#pragma once
// An array of plugs. An index past the end asserts in builds with
// assertions (dvCheckedIndex.h).

#include <vector>

#include <maya/MApiExport.h>
#include <maya/dvCheckedIndex.h>
#include <maya/MPlug.h>

class DV_API MPlugArray {
public:
    MPlugArray() = default;

    unsigned int length() const { return static_cast<unsigned int>(m_items.size()); }
    // The reference lasts only until append or setLength makes the vector reallocate.
    MPlug& operator[](unsigned int i) { return dvCheckedElement(m_items, i); }
    const MPlug& operator[](unsigned int i) const { return dvCheckedElement(m_items, i); }
    MStatus append(const MPlug& plug) { m_items.push_back(plug); return MStatus::kSuccess; }
    MStatus clear() { m_items.clear(); return MStatus::kSuccess; }
    // New slots hold default plugs, whose node and attribute are null.
    MStatus setLength(unsigned int length) { m_items.resize(length); return MStatus::kSuccess; }
    MStatus remove(unsigned int index);
    MStatus insert(const MPlug& plug, unsigned int index);

private:
    std::vector<MPlug> m_items;
};
