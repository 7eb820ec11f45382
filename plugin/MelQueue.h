#pragma once
// MEL texts handed from the device thread to the main thread. The device event
// handler runs on the pump thread, which must not call the host; it queues the
// texts of button and user actions here and the idle dispatcher runs them on the
// main thread, in the order they were queued. A text counts as outstanding from
// push until the dispatcher says it has run, so the pump can hold the next event
// until a button's effect is in force.
// Thread safety: every function may be called from any thread.

#include <mutex>
#include <string>
#include <vector>

class MelQueue {
public:
    void push(std::string text);
    // Everything queued so far, oldest first; the queue is left empty. The
    // texts stay outstanding until finished() is told they ran.
    std::vector<std::string> takeAll();
    void finished(size_t count);
    // Drops what is queued and forgets what is outstanding (a fresh queue).
    void clear();
    // Nothing queued and nothing taken that has not finished.
    bool idle() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
    size_t m_outstanding = 0;
};
