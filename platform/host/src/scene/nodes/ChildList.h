#pragma once
// A DAG parent's children, in order. Taking a child out leaves a hole (a null
// slot) instead of shifting the siblings after it, so deleting or reparenting one
// of 100,000 siblings costs the same as one of ten, and the undo puts the child
// back into its hole. The holes are closed in one pass once they are half the
// slots; a trailing hole is dropped at once, so the last slot always holds a child.
//
// Each child keeps its slot as a hint (Node::m_childIndex): right when the slot
// holds the child, else looked for near it (see slotOf). Readers see only the
// children: the iterators skip holes, size() counts children, and an index
// counts children, not slots (found past the holes by a binary search over
// their sorted slots; direct while there are none).

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace dvhost::scene {

class Node;

class ChildList {
public:
    // Bidirectional, over the children only.
    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Node*;
        using difference_type = std::ptrdiff_t;
        using pointer = Node* const*;
        using reference = Node* const&;

        iterator() = default;
        reference operator*() const { return *m_at; }
        iterator& operator++()
        {
            do ++m_at;
            while (m_at != m_end && !*m_at);
            return *this;
        }
        // Only ever taken back to a child: some child lies before any iterator but begin().
        iterator& operator--()
        {
            do --m_at;
            while (!*m_at);
            return *this;
        }
        iterator operator++(int)
        {
            iterator was = *this;
            ++*this;
            return was;
        }
        iterator operator--(int)
        {
            iterator was = *this;
            --*this;
            return was;
        }
        bool operator==(const iterator& other) const { return m_at == other.m_at; }

    private:
        friend class ChildList;
        iterator(Node* const* at, Node* const* end) : m_at(at), m_end(end) {}
        Node* const* m_at = nullptr;
        Node* const* m_end = nullptr;
    };
    using const_iterator = iterator;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using value_type = Node*;
    using size_type = size_t;

    iterator begin() const { return {m_slots.data() + (holeCount() ? firstSlot() : 0), m_slots.data() + m_slots.size()}; }
    iterator end() const { return {m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size()}; }
    reverse_iterator rbegin() const { return reverse_iterator(end()); }
    reverse_iterator rend() const { return reverse_iterator(begin()); }

    size_t size() const { return m_slots.size() - holeCount(); }
    bool empty() const { return m_slots.empty(); } // the last slot always holds a child
    // The child at `index` among the children.
    Node* operator[](size_t index) const
    {
        assert(index < size());
        return m_slots[holeCount() ? slotAt(index) : index];
    }
    Node* front() const { return (*this)[0]; }
    Node* back() const
    {
        assert(!empty());
        return m_slots.back();
    }

    // The host's own edits (Scene, Node), by slot. A child's index is its slot less
    // the holes before it.
    size_t indexOfSlot(size_t slot) const { return holeCount() ? slot - holesBefore(slot) : slot; }
    bool holdsAt(size_t slot, const Node* child) const { return slot < m_slots.size() && m_slots[slot] == child; }
    // The slot of a child: its hint when right, else found near it (refreshing hints).
    size_t slotOf(const Node& child) const;
    // At the end, its hint set.
    void append(Node& child);
    // Leaves a hole where the child was (or drops the trailing ones); may close up.
    void takeOut(size_t slot);
    // Several at once; `slots` ascending.
    void takeOut(const std::vector<size_t>& slots);
    // Moves a child to `index` among the others; answers the slots shifted.
    size_t move(Node& child, size_t index);
    // These children in this order, no holes, every hint right.
    void assign(std::vector<Node*> children);
    // Forgets them all (the children's parent links are the caller's).
    void clear();

private:
    // Made at the first hole (most parents never have one): the holes' slots,
    // ascending, and the last child found by index with its slot, so a walk by
    // index (child(i) for i = 0, 1, ...) reads on from there instead of searching
    // the holes each time (readIndex SIZE_MAX: none; forgotten at every edit).
    struct Gaps {
        std::vector<uint32_t> holes;
        size_t readIndex = SIZE_MAX;
        size_t readSlot = 0;
    };
    size_t holeCount() const { return m_gaps ? m_gaps->holes.size() : 0; }
    const std::vector<uint32_t>& holes() const;
    std::vector<uint32_t>& madeHoles();
    void forgetRead();
    size_t firstSlot() const;
    size_t slotAt(size_t index) const;
    size_t holesBefore(size_t slot) const;
    // The slot of child `index` by the hole list.
    size_t searchSlot(size_t index) const;
    // Takes the child at `slot` out without closing up.
    void leave(size_t slot);
    // Puts a child that has just left (so no read is remembered) at `index` among
    // the children: into a hole just before the child now there if there is one,
    // else shifting by one either the slots up to the nearest hole after it (or the
    // end) or those down to the nearest hole before it, whichever are fewer.
    // Answers the slots shifted.
    size_t putAt(Node& child, size_t index);
    void dropTrailingHoles();
    // Closes the holes once they are half the slots (every hint renumbered).
    void closeUpIfHalfEmpty();
    // After every slot changed: the hints are right, no read is remembered.
    void restart();
    // The slots from `from` on moved by `by` at most; their hints drift.
    void moved(size_t from, size_t by);

    std::vector<Node*> m_slots; // null: a hole
    std::unique_ptr<Gaps> m_gaps;
    // How far a child may have moved from its hint at most (each shift since the
    // hints were last all right adds what it can move a child by), and the lowest
    // slot those shifts touched (hints below it are right).
    mutable size_t m_drift = 0;
    mutable size_t m_driftFrom = SIZE_MAX;
};

} // namespace dvhost::scene
