// The qm_queue_mutex_* entry points.

#include <string>

#include "core/Log.h"
#include "core/Registry.h"
#include "quelmar.h"

using namespace quelmar;

extern "C" {

// The arguments are checked before the registry is touched, so a rejected call leaves a queue
// created earlier on the same record as it was.
QM_API int32_t qm_queue_mutex_create(qm_event_queue* queue, int32_t capacity_hint, qm_event_handler handler,
                                     int32_t flags)
{
    const std::string api = "qm_queue_mutex_create: ";
    if (!queue || !handler)
        return fail(QM_ERR_ARGUMENT, api + "the queue record and the handler are required");
    if (capacity_hint < 0)
        return fail(QM_ERR_ARGUMENT, api + "the capacity hint " + std::to_string(capacity_hint) + " is negative");
    if (flags != 0)
        return fail(QM_ERR_ARGUMENT, api + "unknown flags " + std::to_string(flags) + " (none are defined; pass 0)");
    Registry& registry = Registry::instance();
    // The record's address is the key. Creating a queue again on the same record replaces the old
    // one, which is refused while a device is still attached to it.
    if (const std::shared_ptr<EventQueue> old = registry.queue(queue)) {
        if (old->attached() > 0)
            return fail(QM_ERR_STATE, api + "the queue record is in use by a device");
        // The old queue goes before the new one is added, so that the record does not stand for
        // two queues at once.
        registry.release(old);
    }
    // The cast relies on the check above: a hint of -1 would otherwise turn into an enormous
    // size_t.
    registry.add(std::make_shared<EventQueue>(queue, handler, static_cast<size_t>(capacity_hint)));
    return QM_OK;
}

QM_API int32_t qm_queue_mutex_wait(qm_event_queue* queue)
{
    // The local shared_ptr keeps the queue object alive through the wait, even if another thread
    // makes the registry let go of it meanwhile.
    const std::shared_ptr<EventQueue> q = Registry::instance().queue(queue);
    // A record without a queue gives 0, the same answer as a wait that returns false, and sets no
    // error text.
    return q && q->wait() ? 1 : 0;
}

QM_API int32_t qm_queue_mutex_wait_timeout(qm_event_queue* queue, int32_t timeout_ms)
{
    if (timeout_ms < 0)
        return fail(QM_ERR_ARGUMENT, "qm_queue_mutex_wait_timeout: the timeout " + std::to_string(timeout_ms) +
                                         " ms is negative");
    const std::shared_ptr<EventQueue> q = Registry::instance().queue(queue);
    if (!q)
        return QM_WAIT_NOTHING;
    // QM_WAIT_NOTHING has two causes: the queue reports Nothing, or the record has no queue.
    // Neither sets an error text, unlike a negative timeout.
    switch (q->waitFor(std::chrono::milliseconds(timeout_ms))) {
    case EventQueue::WaitResult::Events: return QM_WAIT_EVENTS;
    case EventQueue::WaitResult::Timeout: return QM_WAIT_TIMEOUT;
    case EventQueue::WaitResult::Nothing: break;
    }
    return QM_WAIT_NOTHING;
}

QM_API int32_t qm_queue_mutex_counts(qm_event_queue* queue, qm_queue_counts* out)
{
    const std::string api = "qm_queue_mutex_counts: ";
    if (!out)
        return fail(QM_ERR_ARGUMENT, api + "no record for the counts");
    const std::shared_ptr<EventQueue> q = Registry::instance().queue(queue);
    if (!q)
        return fail(QM_ERR_STATE, api + "the queue is not created");
    // Both numbers come from one call to counts(), so they belong to the same reading.
    const EventQueue::Counts c = q->counts();
    *out = qm_queue_counts{c.merged, c.dropped};
    return QM_OK;
}

QM_API int32_t qm_queue_mutex_destroy(qm_event_queue* queue)
{
    const std::string api = "qm_queue_mutex_destroy: ";
    Registry& registry = Registry::instance();
    const std::shared_ptr<EventQueue> q = registry.queue(queue);
    if (!q)
        return fail(QM_ERR_STATE, api + "the queue is not created");
    // Devices have to be detached first; until then the call fails and the queue stays registered
    // and usable.
    if (q->attached() > 0)
        return fail(QM_ERR_STATE, api + "devices are attached to the queue");
    registry.release(q);
    return QM_OK;
}

} // extern "C"
