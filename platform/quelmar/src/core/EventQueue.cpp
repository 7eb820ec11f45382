#include "core/EventQueue.h"

#include <algorithm>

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

void EventQueue::attach(qm_device* device, DrainListener* listener)
{
    std::lock_guard lock(mutex_);
    attached_.push_back({device, listener});
}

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
    ready_.notify_all();
    return left;
}

size_t EventQueue::attached() const
{
    std::lock_guard lock(mutex_);
    return attached_.size();
}

void EventQueue::push(const QueuedEvent& event, bool coalesce)
{
    bool dropped = false;
    {
        std::lock_guard lock(mutex_);
        const bool full = events_.size() >= kLimit;
        QueuedEvent* tail = events_.empty() ? nullptr : &events_.back();
        const bool mergeable = tail && tail->device == event.device && tail->type == QM_EVENT_MOTION &&
                               event.type == QM_EVENT_MOTION;
        if (mergeable && (coalesce || full)) {
            pose::compose(tail->pose, event.pose);
            tail->injected += event.injected;
        } else if (!full) {
            events_.push_back(event);
            overflowReported_ = false;
        } else {
            dropped = !overflowReported_;
            overflowReported_ = true;
            InjectHub::instance().delivered(event.injected);
            return;
        }
    }
    ready_.notify_all();
    if (dropped)
        warning("event queue full (" + std::to_string(kLimit) +
                " events waiting): the consumer is not processing it; events are dropped");
}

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
        std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    ready_.notify_all();
}

bool EventQueue::process(Pass& pass)
{
    if (tInsideHandler)
        return false;
    std::lock_guard passLock(passMutex_);
    std::vector<QueuedEvent> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(events_);
        events_.reserve(batch.capacity());
        processing_ = true;
    }
    tInsideHandler = this;
    for (QueuedEvent& e : batch) {
        void* data = nullptr;
        if (e.type == QM_EVENT_MOTION)
            data = &e.pose;
        else if (e.hasPayload)
            data = &e.button;
        try {
            handler_(e.device, e.type, data);
        } catch (...) {
            // A C++ handler behind a C callback; the pass goes on.
            error("the event handler threw an exception on event " + std::to_string(e.type));
        }
        if (e.injected)
            InjectHub::instance().delivered(e.injected);
        if (e.type == QM_EVENT_STOP)
            pass.stopped.push_back(e.device);
        ++pass.delivered;
    }
    tInsideHandler = nullptr;
    {
        std::lock_guard lock(mutex_);
        processing_ = false;
        for (const Attachment& a : attached_)
            if (a.listener)
                a.listener->drained();
    }
    return true;
}

bool EventQueue::idle() const
{
    std::lock_guard lock(mutex_);
    return events_.empty() && !processing_;
}

} // namespace quelmar
