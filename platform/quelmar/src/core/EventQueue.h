#pragma once
// The event queue: devices push, one consumer at a time takes everything
// queued and hands it to the handler on its own thread. Adjacent motion
// reports of one device merge (when the device coalesces) while they wait.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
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
    // Motion from device axes: its translation with only the dominant axis, and
    // the device's filter mode, read when the event is delivered so that a mode
    // a button changed applies to the motion after that button. Null for an
    // exact pose, which is delivered as given.
    std::array<double, 3> dominantOnly{};
    std::shared_ptr<const std::atomic<int32_t>> filterMode;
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
    // says and other events are dropped, with a warning: the consumer has
    // stopped. Motion behind a button or undo entry still gets a place of its
    // own (one per device), so no motion is lost and none moves before the
    // button it followed.
    static constexpr size_t kLimit = 65536;

    enum class PushResult { Queued, Merged, Dropped };
    struct Counts {
        int64_t merged = 0;  // motion reports folded into one waiting before them
        int64_t dropped = 0; // events refused because the queue was full
    };

    EventQueue(qm_event_queue* record, qm_event_handler handler, size_t capacityHint);

    qm_event_queue* record() const { return record_; }

    void attach(qm_device* device, DrainListener* listener);
    // Detaches and drops the device's waiting events; returns the devices left.
    size_t detach(qm_device* device);
    size_t attached() const;

    PushResult push(const QueuedEvent& event, bool coalesce);
    Counts counts() const;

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
    // With mutex_ held: the last waiting event of `device`, or null.
    QueuedEvent* lastOf(qm_device* device);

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
    Counts counts_;
    Counts overflow_; // while full, since the consumer last took the queue
    bool overflowing_ = false;

    std::mutex passMutex_; // one pass at a time, in order
};

} // namespace quelmar
