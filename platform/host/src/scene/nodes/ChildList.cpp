#include "scene/nodes/ChildList.h"

#include <algorithm>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

namespace {

// The first k in [0, n) for which `holds(k)` is false, `holds` being true for a
// prefix of them: a binary search.
template <class Holds>
size_t firstFailing(size_t n, Holds holds)
{
    size_t low = 0;
    for (size_t high = n; low < high;) {
        const size_t middle = low + (high - low) / 2;
        if (holds(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

const std::vector<uint32_t> kNoHoles;

} // namespace

const std::vector<uint32_t>& ChildList::holes() const { return m_gaps ? m_gaps->holes : kNoHoles; }

std::vector<uint32_t>& ChildList::madeHoles()
{
    if (!m_gaps) m_gaps = std::make_unique<Gaps>();
    return m_gaps->holes;
}

void ChildList::forgetRead()
{
    if (m_gaps) m_gaps->readIndex = SIZE_MAX;
}

size_t ChildList::firstSlot() const
{
    // The leading holes are the slots 0, 1, ... at the head of the hole list.
    const std::vector<uint32_t>& gaps = holes();
    return firstFailing(gaps.size(), [&](size_t k) { return gaps[k] == k; });
}

size_t ChildList::searchSlot(size_t index) const
{
    // gaps[k] - k children lie before the k-th hole: the slot of child `index` is
    // `index` plus the holes with at most `index` children before them.
    const std::vector<uint32_t>& gaps = holes();
    return index + firstFailing(gaps.size(), [&](size_t k) { return gaps[k] - k <= index; });
}

size_t ChildList::slotAt(size_t index) const
{
    Gaps& read = *m_gaps; // there are holes
    if (index != read.readIndex) {
        if (read.readIndex != SIZE_MAX && index == read.readIndex + 1) {
            size_t slot = read.readSlot + 1;
            while (!m_slots[slot]) ++slot;
            read.readSlot = slot;
        } else {
            read.readSlot = searchSlot(index);
        }
        read.readIndex = index;
    }
    return read.readSlot;
}

size_t ChildList::holesBefore(size_t slot) const
{
    const std::vector<uint32_t>& gaps = holes();
    return static_cast<size_t>(std::lower_bound(gaps.begin(), gaps.end(), slot) - gaps.begin());
}

size_t ChildList::slotOf(const Node& child) const
{
    // Near the hint while the children have moved little since the hints were
    // right; past that, every hint from the lowest shifted slot on is renumbered
    // once, which pays for the shifts that let them drift.
    constexpr size_t kNearby = 64;
    const size_t hint = child.m_childIndex;
    if (holdsAt(hint, &child)) return hint;
    if (m_drift <= kNearby) {
        const size_t low = hint > m_drift ? hint - m_drift : 0;
        const size_t high = std::min(m_slots.size(), hint + m_drift + 1);
        for (size_t i = low; i < high; ++i)
            if (m_slots[i] == &child) return child.m_childIndex = i;
    }
    for (size_t i = std::min(m_driftFrom, m_slots.size()); i < m_slots.size(); ++i)
        if (m_slots[i]) m_slots[i]->m_childIndex = i;
    m_drift = 0;
    m_driftFrom = SIZE_MAX;
    assert(holdsAt(child.m_childIndex, &child));
    return child.m_childIndex;
}

void ChildList::append(Node& child)
{
    child.m_childIndex = m_slots.size();
    m_slots.push_back(&child);
}

void ChildList::leave(size_t slot)
{
    assert(slot < m_slots.size() && m_slots[slot]);
    m_slots[slot] = nullptr;
    forgetRead();
    if (slot + 1 == m_slots.size()) {
        dropTrailingHoles();
        return;
    }
    std::vector<uint32_t>& gaps = madeHoles();
    gaps.insert(std::upper_bound(gaps.begin(), gaps.end(), slot), static_cast<uint32_t>(slot));
}

void ChildList::dropTrailingHoles()
{
    while (!m_slots.empty() && !m_slots.back()) {
        m_slots.pop_back();
        if (m_gaps && !m_gaps->holes.empty() && m_gaps->holes.back() == m_slots.size()) m_gaps->holes.pop_back();
    }
}

void ChildList::takeOut(size_t slot)
{
    leave(slot);
    closeUpIfHalfEmpty();
}

void ChildList::takeOut(const std::vector<size_t>& slots)
{
    if (slots.empty()) return;
    // A few go into the hole list one by one (a binary search and a memmove each);
    // more are appended and merged in, a pass that reads every hole.
    constexpr size_t kFew = 8;
    if (slots.size() <= kFew) {
        for (size_t slot : slots) leave(slot);
    } else {
        forgetRead();
        std::vector<uint32_t>& gaps = madeHoles();
        const size_t before = gaps.size();
        for (size_t slot : slots) {
            assert(slot < m_slots.size() && m_slots[slot]);
            m_slots[slot] = nullptr;
            gaps.push_back(static_cast<uint32_t>(slot));
        }
        std::inplace_merge(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(before), gaps.end());
        dropTrailingHoles();
    }
    closeUpIfHalfEmpty();
}

void ChildList::closeUpIfHalfEmpty()
{
    if (holeCount() == 0 || holeCount() * 2 < m_slots.size()) return;
    const size_t from = m_gaps->holes.front();
    size_t to = from;
    for (size_t i = from; i < m_slots.size(); ++i)
        if (Node* child = m_slots[i]) {
            child->m_childIndex = to;
            m_slots[to++] = child;
        }
    m_slots.resize(to);
    m_gaps->holes.clear();
    restart();
}

void ChildList::restart()
{
    m_drift = 0;
    m_driftFrom = SIZE_MAX;
    forgetRead();
}

void ChildList::moved(size_t from, size_t by)
{
    m_drift += by;
    m_driftFrom = std::min(m_driftFrom, from);
}

size_t ChildList::putAt(Node& child, size_t index)
{
    if (index >= size()) {
        append(child);
        return 0;
    }
    // gaps[k] - k children lie before the k-th hole. Those with `index` before
    // them lie between the children index - 1 and index: the first of them takes
    // the child (an undo putting several back lowest first refills each one's own).
    const std::vector<uint32_t>& gaps = holes(); // any erased below are m_gaps's
    const size_t first = firstFailing(gaps.size(), [&](size_t k) { return gaps[k] - k < index; });
    if (first < gaps.size() && gaps[first] - first == index) {
        const size_t hole = gaps[first];
        m_gaps->holes.erase(gaps.begin() + static_cast<std::ptrdiff_t>(first));
        m_slots[hole] = &child;
        child.m_childIndex = hole;
        return 0;
    }
    // No hole there: the child now at `index` and those after it up to the next
    // hole (or the end) move up a slot, or those down to the hole before it move
    // down one, whichever are fewer.
    const size_t at = index + first;
    const auto next = gaps.begin() + static_cast<std::ptrdiff_t>(first);
    const size_t up = (next == gaps.end() ? m_slots.size() : *next) - at;
    const size_t down = next == gaps.begin() ? SIZE_MAX : at - 1 - *(next - 1);
    const auto slot = [&](size_t i) { return m_slots.begin() + static_cast<std::ptrdiff_t>(i); };
    if (up <= down) {
        if (next == gaps.end())
            m_slots.push_back(nullptr);
        else
            m_gaps->holes.erase(next);
        std::move_backward(slot(at), slot(at + up), slot(at + up + 1));
        m_slots[at] = &child;
        child.m_childIndex = at;
        moved(at, 1);
        return up;
    }
    const size_t hole = *(next - 1);
    m_gaps->holes.erase(next - 1);
    std::move(slot(hole + 1), slot(at), slot(hole));
    m_slots[at - 1] = &child;
    child.m_childIndex = at - 1;
    moved(hole, 1);
    return down;
}

size_t ChildList::move(Node& child, size_t index)
{
    leave(slotOf(child));
    const size_t shifted = putAt(child, index);
    closeUpIfHalfEmpty();
    return shifted;
}

void ChildList::assign(std::vector<Node*> children)
{
    m_slots = std::move(children);
    if (m_gaps) m_gaps->holes.clear();
    for (size_t i = 0; i < m_slots.size(); ++i) m_slots[i]->m_childIndex = i;
    restart();
}

void ChildList::clear()
{
    m_slots.clear();
    m_gaps.reset();
    restart();
}

} // namespace dvhost::scene
