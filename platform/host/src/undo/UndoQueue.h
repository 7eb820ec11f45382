#pragma once
// The host's undo queue. Entries are kept in order; `undo` undoes the newest
// entry not yet undone, `redo` redoes the oldest undone one. Pushing a new entry
// drops the redo side. When more entries are kept than the length allows, the
// oldest are deleted. Length 0 with infinity off keeps nothing; infinity keeps all.
//
// An entry's undo or redo may run MEL that reaches the queue again. While one
// runs (busy()), new entries are not recorded, nested undo / redo are refused,
// and a flush that covers the running entry deletes it once it has returned.
// Entries are deleted after the queue's own state is updated, so a destructor
// that calls back finds the queue consistent.

#include <string>
#include <vector>

#include "undo/UndoEntry.h"

namespace dvhost::undo {

class UndoQueue {
public:
    static UndoQueue& instance();

    // Takes the entry when the state is on; otherwise the entry is deleted.
    void push(UndoEntryPtr entry);
    // False when there is nothing to undo / redo (or an undo / redo is running).
    // An exception from the entry propagates; the entry counts as undone / redone.
    bool undo();
    bool redo();
    void flush();
    // Deletes every entry that depends on the plug-in (UndoEntry::dependsOn), before it unloads.
    void flushOwnedBy(const Plugin* plugin);

    bool state() const { return m_state; }
    // Turning the state off flushes the queue.
    void setState(bool on);
    int length() const { return m_length; }
    void setLength(int length); // applies at once: excess oldest entries are deleted; negative counts as 0
    bool infinite() const { return m_infinite; }
    void setInfinite(bool on);

    size_t doneCount() const { return m_next; }
    size_t size() const { return m_entries.size(); }
    std::vector<std::string> labels() const;
    // Labels of the entry `undo` / `redo` would run next, "" when there is none.
    std::string undoLabel() const;
    std::string redoLabel() const;
    bool busy() const { return m_running != nullptr; }

    // While a capture is open, what is pushed goes to it instead of the queue, with
    // the state on or off and while an entry runs: an MDGModifier keeps the undo of
    // the MEL it runs for its own undoIt. The innermost capture takes the entries.
    class Capture {
    public:
        Capture() : m_outer(instance().m_capture) { instance().m_capture = &m_entries; }
        ~Capture() { instance().m_capture = m_outer; }
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<UndoEntryPtr>& entries() { return m_entries; }

    private:
        std::vector<UndoEntryPtr> m_entries;
        std::vector<UndoEntryPtr>* m_outer;
    };
    bool capturing() const { return m_capture != nullptr; }

private:
    template <class Pred> void eraseIf(Pred pred);
    void run(UndoEntry* entry, void (UndoEntry::*step)());
    void finishRunning();
    void trim();

    std::vector<UndoEntryPtr> m_entries;
    size_t m_next = 0; // entries [0, m_next) are done, [m_next, end) undone
    bool m_state = true;
    int m_length = 50;
    bool m_infinite = false;
    UndoEntry* m_running = nullptr;  // the entry whose undo / redo is running
    bool m_dropRunning = false;      // a flush covered it: delete it when it returns
    std::vector<UndoEntryPtr>* m_capture = nullptr; // the innermost open Capture's entries
};

} // namespace dvhost::undo
