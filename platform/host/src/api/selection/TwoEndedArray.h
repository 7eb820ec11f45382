#pragma once
// An array with room kept at both ends: putting an element in or taking one out
// moves only the elements on its shorter side, so an edit at or near either end
// costs the same at any length (a vector moves all after it; a deque allocates a
// block each time it grows past one). Full at an end, it moves into one twice as
// large, half the room at each end.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace dvhost {

template <class T>
class TwoEndedArray {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    size_t size() const { return m_end - m_begin; }
    bool empty() const { return m_begin == m_end; }
    T& operator[](size_t i) { return m_items[m_begin + i]; }
    const T& operator[](size_t i) const { return m_items[m_begin + i]; }
    T& front() { return m_items[m_begin]; }
    const T& front() const { return m_items[m_begin]; }
    T& back() { return m_items[m_end - 1]; }
    const T& back() const { return m_items[m_end - 1]; }
    iterator begin() { return m_items.begin() + static_cast<std::ptrdiff_t>(m_begin); }
    iterator end() { return m_items.begin() + static_cast<std::ptrdiff_t>(m_end); }
    const_iterator begin() const { return m_items.begin() + static_cast<std::ptrdiff_t>(m_begin); }
    const_iterator end() const { return m_items.begin() + static_cast<std::ptrdiff_t>(m_end); }

    // Puts `value` in at `at` (at most size()).
    void insert(size_t at, T value)
    {
        const auto from = static_cast<std::ptrdiff_t>(at);
        if (at < size() - at) {
            if (m_begin == 0) regrow();
            --m_begin;
            std::move(begin() + 1, begin() + 1 + from, begin());
        } else {
            if (m_end == m_items.size()) regrow();
            ++m_end;
            std::move_backward(begin() + from, end() - 1, end());
        }
        (*this)[at] = std::move(value);
    }

    // Takes out the element at `at` (below size()); the room it leaves holds a T().
    void erase(size_t at)
    {
        const auto from = static_cast<std::ptrdiff_t>(at);
        if (at < size() - at - 1) {
            std::move_backward(begin(), begin() + from, begin() + from + 1);
            front() = T();
            ++m_begin;
        } else {
            std::move(begin() + from + 1, end(), begin() + from);
            back() = T();
            --m_end;
        }
    }

private:
    void regrow()
    {
        const size_t count = size();
        const size_t room = count / 2 + 4;
        std::vector<T> items(count + 2 * room);
        std::move(begin(), end(), items.begin() + static_cast<std::ptrdiff_t>(room));
        m_items = std::move(items);
        m_begin = room;
        m_end = room + count;
    }

    std::vector<T> m_items;
    size_t m_begin = 0;
    size_t m_end = 0;
};

} // namespace dvhost
