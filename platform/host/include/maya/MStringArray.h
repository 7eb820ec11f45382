/*
 * Keeps the texts in a vector, with indexed access through dvCheckedElement, while items() lends
 * the vector itself read-only. Appending or resizing can move the elements, so a reference taken
 * earlier must not be used afterwards.
 */
#pragma once
// An array of texts. An index past the end asserts in builds with
// assertions (dvCheckedIndex.h).

#include <vector>

#include <maya/MApiExport.h>
#include <maya/dvCheckedIndex.h>
#include <maya/MString.h>

class DV_API MStringArray {
public:
    MStringArray() = default;
    MStringArray(unsigned int count, const MString& initial) : m_items(count, initial) {}
    MStringArray(std::vector<MString> items) : m_items(std::move(items)) {}

    unsigned int length() const { return static_cast<unsigned int>(m_items.size()); }
    MString& operator[](unsigned int i) { return dvCheckedElement(m_items, i); }
    const MString& operator[](unsigned int i) const { return dvCheckedElement(m_items, i); }
    void append(const MString& item) { m_items.push_back(item); }
    void clear() { m_items.clear(); }
    MStatus remove(unsigned int index);
    MStatus insert(const MString& item, unsigned int index);
    // Shrinking drops texts from the end; growing adds empty ones, so going from 2 to 5 appends
    // three.
    MStatus setLength(unsigned int length) { m_items.resize(length); return MStatus::kSuccess; }
    int indexOf(const MString& item) const;

    const std::vector<MString>& items() const { return m_items; }

private:
    std::vector<MString> m_items;
};
