/*
 * Keeps done and undone entries in one vector split at m_next: push cuts off the undone part,
 * while undo and redo move the split and then run the entry. While m_running is set, trim holds
 * off and eraseIf spares that entry; finishRunning then catches up on both. Removed entries are
 * first moved to a local vector, so their destructors run after the members are updated.
 */
#include "undo/UndoQueue.h"
#include "core/ScopeExit.h"

#include <algorithm>

namespace dvhost::undo {

UndoQueue& UndoQueue::instance()
{
    static UndoQueue queue;
    return queue;
}

template <class Pred>
void UndoQueue::eraseIf(Pred pred)
{
    std::vector<UndoEntryPtr> removed;
    std::vector<UndoEntryPtr> kept;
    size_t next = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        UndoEntryPtr& entry = m_entries[i];
        if (pred(*entry)) {
            // The running entry's own code is still on the call stack, so it is only marked here
            // and stays in the queue.
            if (entry.get() == m_running) {
                m_dropRunning = true;
            } else {
                removed.push_back(std::move(entry));
                continue;
            }
        }
        // Counts the kept entries before the old split: erasing B from A B C D with m_next 3
        // leaves A C D with m_next 2.
        if (i < m_next) ++next;
        kept.push_back(std::move(entry));
    }
    m_entries = std::move(kept);
    m_next = next;
    // `removed` goes out of scope here: destructors run with the queue already consistent.
}

void UndoQueue::push(UndoEntryPtr entry)
{
    if (!entry) return;
    if (m_capture) {
        m_capture->push_back(std::move(entry));
        return;
    }
    if (!m_state || m_running) return; // not recorded; the entry is deleted on return
    // With the undone entries moved out, the resize below drops only null pointers; the entries
    // themselves die on return, after trim.
    std::vector<UndoEntryPtr> redoSide(std::make_move_iterator(m_entries.begin() + static_cast<long>(m_next)),
                                       std::make_move_iterator(m_entries.end()));
    m_entries.resize(m_next);
    m_entries.push_back(std::move(entry));
    m_next = m_entries.size();
    trim();
}

void UndoQueue::run(UndoEntry* entry, void (UndoEntry::*step)())
{
    m_running = entry;
    // Set up before the step so that it also runs when the step throws; otherwise busy() would
    // stay true and later undo and redo calls would be refused.
    const ScopeExit finish([this] { finishRunning(); });
    (entry->*step)();
}

void UndoQueue::finishRunning()
{
    UndoEntry* finished = m_running;
    // Must be cleared first: eraseIf would spare this entry again and trim would return early.
    m_running = nullptr;
    if (m_dropRunning) {
        m_dropRunning = false;
        eraseIf([finished](const UndoEntry& e) { return &e == finished; });
    }
    trim();
}

bool UndoQueue::undo()
{
    if (m_running || m_next == 0) return false;
    --m_next;
    run(m_entries[m_next].get(), &UndoEntry::undo);
    return true;
}

bool UndoQueue::redo()
{
    if (m_running || m_next == m_entries.size()) return false;
    ++m_next;
    run(m_entries[m_next - 1].get(), &UndoEntry::redo);
    return true;
}

void UndoQueue::flush()
{
    eraseIf([](const UndoEntry&) { return true; });
}

void UndoQueue::flushOwnedBy(const Plugin* plugin)
{
    if (!plugin) return;
    eraseIf([plugin](const UndoEntry& e) { return e.dependsOn(*plugin); });
}

void UndoQueue::setState(bool on)
{
    m_state = on;
    // m_state is already off here, so an entry whose destructor pushes a new one does not refill
    // the queue.
    if (!on) flush();
}

void UndoQueue::setLength(int length)
{
    m_length = std::max(length, 0);
    trim();
}

void UndoQueue::setInfinite(bool on)
{
    m_infinite = on;
    trim();
}

void UndoQueue::trim()
{
    if (m_infinite || m_running) return;
    size_t limit = static_cast<size_t>(m_length);
    if (m_entries.size() <= limit) return;
    size_t excess = m_entries.size() - limit;
    std::vector<UndoEntryPtr> removed(std::make_move_iterator(m_entries.begin()),
                                      std::make_move_iterator(m_entries.begin() + static_cast<long>(excess)));
    m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<long>(excess));
    // With 5 entries, m_next 4 and a limit of 2, excess is 3 and m_next becomes 1. When the cut
    // reaches past the split the result is 0, since the unsigned subtraction would wrap.
    m_next = m_next > excess ? m_next - excess : 0;
}

std::vector<std::string> UndoQueue::labels() const
{
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const UndoEntryPtr& e : m_entries) out.push_back(e->label());
    return out;
}

std::string UndoQueue::undoLabel() const { return m_next > 0 ? m_entries[m_next - 1]->label() : std::string(); }

std::string UndoQueue::redoLabel() const
{
    return m_next < m_entries.size() ? m_entries[m_next]->label() : std::string();
}

} // namespace dvhost::undo
