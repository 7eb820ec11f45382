#include "api/selection/SelectionIndex.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace dvhost {

namespace {

// A table long enough for `keys` keys at most half full (0 for none).
size_t entriesFor(size_t keys) { return keys == 0 ? 0 : std::bit_ceil(std::max<size_t>(16, 2 * keys)); }

} // namespace

size_t SelectionIndex::homeOf(const void* node) const
{
    // All of a node's keys start at one place (a few at most): the kind is what
    // tells them apart.
    uint64_t h = reinterpret_cast<uintptr_t>(node) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<size_t>(h) & m_mask;
}

SelectionIndex::Entry& SelectionIndex::writable(size_t i)
{
    std::shared_ptr<Entry[]>& page = m_pages[i >> m_shift];
    if (page.use_count() > 1) {
        auto own = std::make_shared<Entry[]>(m_pageMask + 1);
        std::copy(page.get(), page.get() + m_pageMask + 1, own.get());
        page = std::move(own);
    }
    return page[i & m_pageMask];
}

void SelectionIndex::allocate(size_t entries)
{
    m_pages.clear();
    m_used = 0;
    m_mask = entries == 0 ? 0 : entries - 1;
    if (entries == 0) return;
    const size_t perPage = std::min(entries, size_t{1} << kPageShift);
    m_shift = static_cast<unsigned>(std::countr_zero(perPage));
    m_pageMask = perPage - 1;
    for (size_t p = 0; p < entries / perPage; ++p) m_pages.push_back(std::make_shared<Entry[]>(perPage));
}

unsigned SelectionIndex::find(const void* node, unsigned kind) const
{
    if (m_pages.empty()) return kNone;
    for (size_t i = homeOf(node);; i = (i + 1) & m_mask) { // ends: the table is at most half full
        const Entry& e = at(i);
        if (!e.node) return kNone;
        if (e.node == node && e.kind == kind) return e.run;
    }
}

size_t SelectionIndex::slotOf(const void* node, unsigned kind) const
{
    size_t i = homeOf(node);
    while (at(i).node != node || at(i).kind != kind) i = (i + 1) & m_mask;
    return i;
}

void SelectionIndex::enter(const void* node, unsigned kind, unsigned run)
{
    if (m_pages.empty() || (m_used + 1) * 2 > m_mask + 1) {
        std::vector<Entry> kept;
        kept.reserve(m_used);
        for (size_t i = 0; !m_pages.empty() && i <= m_mask; ++i)
            if (at(i).node) kept.push_back(at(i));
        allocate(entriesFor(m_used + 1));
        for (const Entry& e : kept) enter(e.node, e.kind, e.run);
    }
    size_t i = homeOf(node);
    while (at(i).node) i = (i + 1) & m_mask;
    writable(i) = Entry{node, kind, run};
    ++m_used;
}

void SelectionIndex::leave(const void* node, unsigned kind)
{
    size_t gap = slotOf(node, kind);
    // Later entries of the same run of the table move up into the gap when their
    // search starts at or before it, so no search stops short at an empty entry.
    for (size_t i = (gap + 1) & m_mask; at(i).node; i = (i + 1) & m_mask) {
        const size_t home = homeOf(at(i).node);
        if (((i - home) & m_mask) >= ((i - gap) & m_mask)) {
            const Entry later = at(i);
            writable(gap) = later;
            gap = i;
        }
    }
    writable(gap) = Entry{};
    --m_used;
}

void SelectionIndex::move(const void* node, unsigned kind, unsigned run) { writable(slotOf(node, kind)).run = run; }

void SelectionIndex::reset(size_t count) { allocate(entriesFor(count)); }

} // namespace dvhost
