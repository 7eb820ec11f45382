#pragma once
// MEL texts handed from the device thread to the main thread. The device event
// handler runs on the pump thread, which must not call the host; it queues the
// texts of button and user actions here and the idle dispatcher runs them on the
// main thread, in the order they were queued.
// Thread safety: push and takeAll may be called from any thread.

#include <mutex>
#include <string>
#include <vector>

class MelQueue {
public:
    void push(std::string text);
    // Everything queued so far, oldest first; the queue is left empty.
    std::vector<std::string> takeAll();

private:
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
};
