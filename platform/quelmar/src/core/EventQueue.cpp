/*
 * Holds the events of the attached devices until a consumer hands them to the handler. Devices
 * push under mutex_; wait and waitFor sleep until there is something to do; process takes the
 * whole backlog at once and calls the handler with mutex_ released. When the queue is full, motion
 * is merged or still let in, the stop event is let in, and other events are dropped. Injected
 * events are counted off in InjectHub on every way out: delivered, dropped or detached.
 */
#include "core/EventQueue.h"

#include <algorithm>
#include <utility>

#include "core/Log.h"
#include "core/Pose.h"
#include "sources/InjectSource.h"

namespace quelmar {
namespace {

// The queue whose handler the calling thread is in, if any.
thread_local const EventQueue* tInsideHandler = nullptr;

} // namespace

EventQueue::EventQueue(qm_event_queue* record, qm_event_handler handler, size_t capacityHint)
    : record_(record), handler_(handler)
{
    events_.reserve(std::min(capacityHint, kLimit));
}

// The listener is kept as a plain pointer, so it must stay alive until detach. Attaching a device
// twice would add two entries; Device::attachQueue prevents that.
void EventQueue::attach(qm_device* device, DrainListener* listener)
{
    std::lock_guard lock(mutex_);
    attached_.push_back({device, listener});
}

// Discards the device's waiting events, a stop event included, and returns how many attachments
// remain. Events that a running pass has already taken are still delivered.
size_t EventQueue::detach(qm_device* device)
{
    int64_t droppedInjected = 0;
    size_t left = 0;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(attached_, [&](const Attachment& a) { return a.device == device; });
        std::erase_if(events_, [&](const QueuedEvent& e) {
            if (e.device != device)
                return false;
            droppedInjected += e.injected;
            return true;
        });
        left = attached_.size();
    }
    InjectHub::instance().delivered(droppedInjected);
    // A waiter must look again, since the last attachment may just have gone.
    ready_.notify_all();
    return left;
}

size_t EventQueue::attached() const
{
    std::lock_guard lock(mutex_);
    return attached_.size();
}

namespace {

bool fromAxes(const QueuedEvent& e) { return e.filterMode != nullptr; }

// Folds `later` into `earlier`: translations added, rotations composed, as
// delivering both would add them up.
void merge(QueuedEvent& earlier, const QueuedEvent& later)
{
    pose::compose(earlier.pose, later.pose);
    // The dominant-only parts are summed separately: (1,0,0) and (0,2,0) give (1,2,0), the same
    // total as filtering and delivering the two reports one by one.
    if (fromAxes(earlier) && fromAxes(later)) {
        for (size_t i = 0; i < 3; ++i)
            earlier.dominantOnly[i] += later.dominantOnly[i];
    } else if (fromAxes(earlier)) {
        // Past the limit only: an exact pose cannot be filtered, so neither can the sum.
        earlier.filterMode.reset();
    }
    // One delivery then counts off all the injected reports merged into it.
    earlier.injected += later.injected;
}

} // namespace

// Searches from the newest event back. The result points into events_, so it is valid only under
// mutex_ and until the vector changes.
QueuedEvent* EventQueue::lastOf(qm_device* device)
{
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->device == device)
            return &*it;
    return nullptr;
}

EventQueue::PushResult EventQueue::push(const QueuedEvent& event, bool coalesce)
{
    PushResult result = PushResult::Queued;
    bool firstDrop = false;
    {
        std::lock_guard lock(mutex_);
        const bool full = events_.size() >= kLimit;
        const bool motion = event.type == QM_EVENT_MOTION;
        QueuedEvent* tail = events_.empty() ? nullptr : &events_.back();
        // Coalescing joins only neighbours of one kind, so a merged report
        // filters as its parts would.
        const bool neighbour = tail && tail->device == event.device && tail->type == QM_EVENT_MOTION && motion &&
                               fromAxes(*tail) == fromAxes(event);
        // Only the device's newest event is a candidate, so motion is never merged across a button
        // event of the same device. If that newest event is not motion, the report is appended
        // past kLimit, and later motion can merge into it.
        QueuedEvent* last = full && motion ? lastOf(event.device) : nullptr;
        if (neighbour && coalesce) {
            merge(*tail, event);
            result = PushResult::Merged;
        } else if (last && last->type == QM_EVENT_MOTION) {
            merge(*last, event);
            result = PushResult::Merged;
            ++overflow_.merged;
        } else if (!full || motion || event.type == QM_EVENT_STOP) {
            // The stop event always gets in: a device always ends with it.
            events_.push_back(event);
        } else {
            result = PushResult::Dropped;
            // overflow_ starts again with each pass, so the warning comes once per pass, not once
            // per dropped event; counts_ keeps running.
            firstDrop = overflow_.dropped == 0;
            ++overflow_.dropped;
            ++counts_.dropped;
        }
        if (result == PushResult::Merged)
            ++counts_.merged;
        overflowing_ = overflowing_ || full;
    }
    if (result == PushResult::Dropped) {
        InjectHub::instance().delivered(event.injected);
        if (firstDrop)
            warning("event queue full (" + std::to_string(kLimit) +
                    " events waiting): the consumer is not processing it; motion is merged, other events are dropped");
        return result;
    }
    ready_.notify_all();
    return result;
}

EventQueue::Counts EventQueue::counts() const
{
    std::lock_guard lock(mutex_);
    return counts_;
}

// False means there is nothing to process: no device is attached, or the queue was shut down, even
// if events still wait.
bool EventQueue::wait()
{
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !events_.empty() || attached_.empty() || shutdown_; });
    return !events_.empty() && !shutdown_;
}

EventQueue::WaitResult EventQueue::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, timeout, [&] { return !events_.empty() || attached_.empty() || shutdown_; }))
        return WaitResult::Timeout;
    return !events_.empty() && !shutdown_ ? WaitResult::Events : WaitResult::Nothing;
}

void EventQueue::shutdown()
{
    {
        // Setting the flag under the lock keeps a waiter from checking it, missing the
        // notification and then sleeping on.
        std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    ready_.notify_all();
}

bool EventQueue::process(Pass& pass)
{
    // A handler that calls process again would deadlock on passMutex_ or nest deliveries, so the
    // call is refused, whichever queue it is for.
    if (tInsideHandler)
        return false;
    std::lock_guard passLock(passMutex_);
    std::vector<QueuedEvent> batch;
    Counts overflow;
    bool overflowed = false;
    {
        std::lock_guard lock(mutex_);
        // The swap lets the handler push without blocking on mutex_; what it adds waits for the
        // next pass. processing_ keeps idle() false although events_ is now empty.
        batch.swap(events_);
        events_.reserve(std::min(batch.capacity(), kLimit));
        processing_ = true;
        overflowed = std::exchange(overflowing_, false);
        overflow = std::exchange(overflow_, Counts{});
    }
    if (overflowed)
        warning("event queue: the consumer took a full queue; while it was full " + std::to_string(overflow.dropped) +
                " events were dropped and " + std::to_string(overflow.merged) + " motion reports merged");
    tInsideHandler = this;
    for (QueuedEvent& e : batch) {
        void* data = nullptr;
        if (e.type == QM_EVENT_MOTION) {
            // The mode is read at delivery. Only the translation is replaced; the rotation stays
            // as it is.
            if (e.filterMode && e.filterMode->load() == QM_FILTER_DOMINANT) {
                e.pose.tx = e.dominantOnly[0];
                e.pose.ty = e.dominantOnly[1];
                e.pose.tz = e.dominantOnly[2];
            }
            // Points into the batch, so the handler may use the data only during the call.
            data = &e.pose;
        }
        else if (e.hasPayload)
            data = &e.button;
        try {
            handler_(e.device, e.type, data);
        } catch (...) {
            // A C++ handler behind a C callback; the pass goes on.
            error("the event handler threw an exception on event " + std::to_string(e.type));
        }
        // Counted off after the handler has returned, so an injected event stays pending while it
        // is being handled.
        if (e.injected)
            InjectHub::instance().delivered(e.injected);
        if (e.type == QM_EVENT_STOP)
            pass.stopped.push_back(e.device);
        ++pass.delivered;
    }
    tInsideHandler = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Cleared before the listeners are told, so a source woken by drained() can find the queue
        // idle. Holding mutex_ keeps detach from removing a listener during the calls.
        processing_ = false;
        for (const Attachment& a : attached_)
            if (a.listener)
                a.listener->drained();
    }
    return true;
}

// Idle means that nothing is waiting and no pass is still delivering what it took.
bool EventQueue::idle() const
{
    std::lock_guard lock(mutex_);
    return events_.empty() && !processing_;
}

} // namespace quelmar
