#pragma once
// The event queue: devices push, one consumer at a time takes everything
// queued and hands it to the handler on its own thread. Adjacent motion
// reports of one device merge (when the device coalesces) while they wait.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "quelmar.h"

namespace quelmar {

struct QueuedEvent {
    qm_device* device = nullptr;
    int32_t type = 0;
    bool hasPayload = false;
    qm_position pose{};         // QM_EVENT_MOTION
    qm_button_event button{};   // button events
    int32_t injected = 0;       // injected events folded into this one
};

// Told when a pass of processing has ended (the replay source paces itself by it).
class DrainListener {
public:
    virtual void drained() = 0;

protected:
    ~DrainListener() = default;
};

class EventQueue {
public:
    // Beyond this many waiting events motion is merged whatever the device
    // says and other events are dropped: the consumer has stopped.
    static constexpr size_t kLimit = 65536;

    EventQueue(qm_event_queue* record, qm_event_handler handler, size_t capacityHint);

    qm_event_queue* record() const { return record_; }

    void attach(qm_device* device, DrainListener* listener);
    // Detaches and drops the device's waiting events; returns the devices left.
    size_t detach(qm_device* device);
    size_t attached() const;

    void push(const QueuedEvent& event, bool coalesce);

    // true when events are waiting; false at once when nothing can arrive.
    bool wait();
    enum class WaitResult { Nothing, Events, Timeout };
    // As wait(), for at most `timeout`.
    WaitResult waitFor(std::chrono::milliseconds timeout);
    // Wakes waiters for good: the queue is going away.
    void shutdown();

    struct Pass {
        int delivered = 0;
        std::vector<qm_device*> stopped; // devices whose stop event was delivered
    };
    // Delivers what is queued now. false when called from inside the handler.
    bool process(Pass& pass);

    // Nothing waiting and no pass in progress.
    bool idle() const;

private:
    qm_event_queue* const record_;
    const qm_event_handler handler_;

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<QueuedEvent> events_;
    struct Attachment {
        qm_device* device;
        DrainListener* listener;
    };
    std::vector<Attachment> attached_;
    bool shutdown_ = false;
    bool processing_ = false;
    bool overflowReported_ = false;

    std::mutex passMutex_; // one pass at a time, in order
};

} // namespace quelmar
