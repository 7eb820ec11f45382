/*
 * Keeps the paths by value in one std::vector, which append, clear and setLength resize and both
 * index operators read through the same checked access.
 */
#pragma once
// An array of DAG paths. An index past the end asserts in builds with
// assertions (dvCheckedIndex.h).

#include <vector>

#include <maya/MApiExport.h>
#include <maya/dvCheckedIndex.h>
#include <maya/MDagPath.h>
#include <maya/MStatus.h>

class DV_API MDagPathArray {
public:
    MDagPathArray() = default;

    unsigned int length() const { return static_cast<unsigned int>(m_items.size()); }
    MDagPath& operator[](unsigned int i) { return dvCheckedElement(m_items, i); }
    const MDagPath& operator[](unsigned int i) const { return dvCheckedElement(m_items, i); }
    MStatus append(const MDagPath& path)
    {
        // May reallocate the vector, so references obtained earlier from operator[] must not be
        // used afterwards.
        m_items.push_back(path);
        return MStatus::kSuccess;
    }
    MStatus clear()
    {
        m_items.clear();
        return MStatus::kSuccess;
    }
    MStatus setLength(unsigned int length)
    {
        // Shrinking drops paths from the end; growing from 2 to 5 adds default-constructed paths
        // at indices 2 to 4.
        m_items.resize(length);
        return MStatus::kSuccess;
    }

private:
    std::vector<MDagPath> m_items;
};
