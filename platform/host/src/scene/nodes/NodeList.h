#pragma once
// The scene's nodes in the order they entered it. A node that leaves leaves a
// hole, closed in one pass once holes make up half the list, so taking k nodes
// out costs O(k) (amortised) however many stay; iteration skips the holes.
// Nothing may leave while the list is being iterated (copy it first).

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace dvhost::scene {

class Node;
using NodePtr = std::shared_ptr<Node>;

class NodeList {
    using Slots = std::vector<NodePtr>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = NodePtr;
        using difference_type = std::ptrdiff_t;
        using pointer = const NodePtr*;
        using reference = const NodePtr&;

        const_iterator() = default;
        reference operator*() const { return *m_at; }
        pointer operator->() const { return &*m_at; }
        const_iterator& operator++()
        {
            ++m_at;
            skipHoles();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        friend class NodeList;
        const_iterator(Slots::const_iterator at, Slots::const_iterator end) : m_at(at), m_end(end) { skipHoles(); }
        void skipHoles()
        {
            while (m_at != m_end && !*m_at) ++m_at;
        }
        Slots::const_iterator m_at;
        Slots::const_iterator m_end;
    };

    NodeList() = default;
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    const_iterator begin() const { return {m_slots.begin(), m_slots.end()}; }
    const_iterator end() const { return {m_slots.end(), m_slots.end()}; }
    size_t size() const { return m_slots.size() - m_holes; }
    bool empty() const { return size() == 0; }
    // The node that entered last, or null.
    Node* newest() const { return m_slots.empty() ? nullptr : m_slots.back().get(); }

    void add(const NodePtr& node);
    // The node must be on the list. Its last owner may be the list: it is released
    // once the list is consistent again.
    void remove(Node& node);

private:
    Slots m_slots;  // null: a hole; never null at the back
    size_t m_holes = 0;
};

} // namespace dvhost::scene
