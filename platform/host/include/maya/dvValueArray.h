#pragma once
// What the API's arrays of plain values (MIntArray, MDoubleArray, MPointArray,
// MVectorArray) share: a growable array with the API's checked edits. Index
// operators assert in debug builds; set, insert and remove out of range fail
// with kInvalidParameter and change nothing.

#include <utility>
#include <vector>

#include <maya/MStatus.h>
#include <maya/dvCheckedIndex.h>

template <class T>
class dvValueArray {
public:
    dvValueArray() = default;
    dvValueArray(unsigned int initialSize, const T& initialValue = T()) : m_items(initialSize, initialValue) {}
    dvValueArray(const T source[], unsigned int count) : m_items(source, source + count) {}
    // Takes the elements over, for the host's bulk reads (no copy, no second fill).
    explicit dvValueArray(std::vector<T>&& items) : m_items(std::move(items)) {}

    unsigned int length() const { return static_cast<unsigned int>(m_items.size()); }
    T& operator[](unsigned int index) { return dvCheckedElement(m_items, index); }
    const T& operator[](unsigned int index) const { return dvCheckedElement(m_items, index); }
    MStatus set(const T& value, unsigned int index)
    {
        if (index >= m_items.size()) return MStatus::kInvalidParameter;
        m_items[index] = value;
        return MStatus::kSuccess;
    }
    MStatus setLength(unsigned int length)
    {
        m_items.resize(length);
        return MStatus::kSuccess;
    }
    MStatus append(const T& value)
    {
        m_items.push_back(value);
        return MStatus::kSuccess;
    }
    MStatus insert(const T& value, unsigned int index)
    {
        if (index > m_items.size()) return MStatus::kInvalidParameter;
        m_items.insert(m_items.begin() + index, value);
        return MStatus::kSuccess;
    }
    MStatus remove(unsigned int index)
    {
        if (index >= m_items.size()) return MStatus::kInvalidParameter;
        m_items.erase(m_items.begin() + index);
        return MStatus::kSuccess;
    }
    MStatus copy(const dvValueArray& source)
    {
        m_items = source.m_items;
        return MStatus::kSuccess;
    }
    MStatus clear()
    {
        m_items.clear();
        return MStatus::kSuccess;
    }
    // Copies the elements into `out`, which holds at least length() of them.
    MStatus get(T out[]) const
    {
        for (size_t i = 0; i < m_items.size(); ++i) out[i] = m_items[i];
        return MStatus::kSuccess;
    }

    // The elements, for the host and for range-for.
    const std::vector<T>& items() const { return m_items; }
    typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_items.end(); }

protected:
    std::vector<T> m_items;
};
