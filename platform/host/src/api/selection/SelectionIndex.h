#pragma once
// Where a selection list's items are: for each (node, kind) the id of the run of
// items that holds it. An open-addressing table, at most half full, kept in
// pages that copies of a list share the way they share its runs: copying the
// index costs a pointer a page, and an edit of a page another copy still holds
// clones that page alone. Keys are the nodes' objects, not handles: the list's
// items hold the nodes.

#include <cstddef>
#include <memory>
#include <vector>

namespace dvhost {

class SelectionIndex {
public:
    static constexpr unsigned kNone = ~0u;

    // The run of the key's item, or kNone.
    unsigned find(const void* node, unsigned kind) const;
    // Enters a key the index does not hold.
    void enter(const void* node, unsigned kind, unsigned run);
    // Takes out a key the index holds.
    void leave(const void* node, unsigned kind);
    // Gives a key the index holds another run.
    void move(const void* node, unsigned kind, unsigned run);
    // Empties it, keeping room for `count` keys.
    void reset(size_t count);

private:
    struct Entry {
        const void* node = nullptr; // null: empty
        unsigned kind = 0;
        unsigned run = 0;
    };
    static constexpr unsigned kPageShift = 10; // entries a page, as a power of two, once the table is that long

    size_t homeOf(const void* node) const;
    const Entry& at(size_t i) const { return m_pages[i >> m_shift][i & m_pageMask]; }
    // The entry to write, its page cloned first when a copy still holds it.
    Entry& writable(size_t i);
    // The slot of a key the index holds.
    size_t slotOf(const void* node, unsigned kind) const;
    // A table `entries` long (a power of two, or 0), empty.
    void allocate(size_t entries);

    std::vector<std::shared_ptr<Entry[]>> m_pages;
    unsigned m_shift = 0;   // log2 of the entries a page
    size_t m_pageMask = 0;  // entries a page - 1
    size_t m_mask = 0;      // entries - 1 (the table is a power of two long)
    size_t m_used = 0;
};

} // namespace dvhost
