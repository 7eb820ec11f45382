#pragma once
// The host's undo queue. Entries are kept in order; `undo` undoes the newest
// entry not yet undone, `redo` redoes the oldest undone one. Pushing a new entry
// drops the redo side. When more entries are kept than the length allows, the
// oldest are deleted. Length 0 with infinity off keeps nothing; infinity keeps all.

#include <string>
#include <vector>

#include "undo/UndoEntry.h"

namespace dvhost::undo {

class UndoQueue {
public:
    static UndoQueue& instance();

    // Takes the entry when the state is on; otherwise the entry is deleted.
    void push(UndoEntryPtr entry);
    // False when there is nothing to undo / redo.
    bool undo();
    bool redo();
    void flush();
    // Deletes every entry owned by the plug-in (before it unloads).
    void flushOwnedBy(const Plugin* plugin);

    bool state() const { return m_state; }
    void setState(bool on);
    int length() const { return m_length; }
    void setLength(int length); // applies at once: excess oldest entries are deleted
    bool infinite() const { return m_infinite; }
    void setInfinite(bool on);

    size_t doneCount() const { return m_next; }
    size_t size() const { return m_entries.size(); }
    std::vector<std::string> labels() const;

private:
    void trim();

    std::vector<UndoEntryPtr> m_entries;
    size_t m_next = 0; // entries [0, m_next) are done, [m_next, end) undone
    bool m_state = true;
    int m_length = 50;
    bool m_infinite = false;
};

} // namespace dvhost::undo
