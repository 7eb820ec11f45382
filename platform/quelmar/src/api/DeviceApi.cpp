// The qm_quelmar_* entry points: look the record up, hand over to the device.

#include <string>

#include "config/ConfigLookup.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "quelmar.h"

using namespace quelmar;

namespace {

// Turns the caller's qm_device pointer into a shared Device through the process-wide Registry and
// forwards the call to it, so the record serves here only as a key. The shared_ptr held during a
// call keeps the Device alive even if the registry lets go of it meanwhile. Create registers a
// Device; it leaves the registry through destroy, through close when it has no queue, through a
// queue pass that reports it stopped, or when create reuses a closed record. Calls on an
// unregistered record fail with QM_ERR_STATE, except the two getters, which answer 0.
int32_t notCreated(const char* api) { return fail(QM_ERR_STATE, std::string(api) + ": the device is not created"); }

} // namespace

extern "C" {

QM_API int32_t qm_quelmar_create(qm_device* device, const char* config_name)
{
    constexpr const char* api = "qm_quelmar_create";
    if (!device)
        return fail(QM_ERR_ARGUMENT, std::string(api) + ": no device record");
    Registry& registry = Registry::instance();
    // Finding nothing is the normal case: the record is new or was released. A device still open
    // is refused before anything is changed, so it keeps running as it was.
    if (const std::shared_ptr<Device> old = registry.device(device)) {
        if (!old->closed())
            return fail(QM_ERR_STATE, std::string(api) + ": the device record is in use (close it first)");
        // A closed device whose stop event was never processed: its events go.
        registry.release(old);
    }
    ConfigLookup lookup = lookupConfig(config_name);
    // One message with every reason, said once: later calls on this device
    // are refused without repeating it.
    std::string failure;
    // Two errors "a" and "b" become "a; b", and the prefix added below makes that "the controller
    // is not running: a; b".
    for (const std::string& e : lookup.errors)
        failure += (failure.empty() ? "" : "; ") + e;
    if (!failure.empty()) {
        failure = "the controller is not running: " + failure;
        // The advice to fix or move the file is added only when the lookup names a file.
        if (!lookup.file.empty())
            failure += "; fix the file, or move it away to use the built-in settings, and create the device "
                       "again (for a plug-in: load it again)";
        error(failure);
    }
    // Taken before the std::move below, which can leave lookup.config empty; testing it afterwards
    // could answer QM_ERR_CONFIG for a good configuration.
    const bool ok = lookup.config != nullptr;
    // Registered even without a usable configuration, so that later calls find a Device holding
    // the failure text instead of answering that the device is not created.
    registry.add(std::make_shared<Device>(device, std::move(lookup.config), failure));
    return ok ? QM_OK : QM_ERR_CONFIG;
}

QM_API int32_t qm_quelmar_close(qm_device* device)
{
    constexpr const char* api = "qm_quelmar_close";
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    if (!d)
        return notCreated(api);
    // With a queue attached the device stays registered after a successful close, because
    // qm_quelmar_queue_process releases it once the pass reports it stopped. If close fails, the
    // device stays registered too and the caller gets that result.
    const int32_t r = d->close(true, api);
    // Without a queue there is no one to hand the stop event to.
    if (r == QM_OK && !d->queue())
        Registry::instance().release(d);
    return r;
}

QM_API int32_t qm_quelmar_destroy(qm_device* device)
{
    constexpr const char* api = "qm_quelmar_destroy";
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    if (!d)
        return notCreated(api);
    // A device closed earlier is not closed twice. The result of close is not passed on, since the
    // release follows in either case and does not wait for a queue pass.
    if (!d->closed())
        d->close(false, api);
    Registry::instance().release(d);
    return QM_OK;
}

QM_API int32_t qm_quelmar_queue_config_set(qm_device* device, qm_event_queue* queue)
{
    constexpr const char* api = "qm_quelmar_queue_config_set";
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    if (!d)
        return notCreated(api);
    // The queue has to be registered before it can be attached; it is looked up by its record just
    // as the device is.
    const std::shared_ptr<EventQueue> q = Registry::instance().queue(queue);
    if (!q)
        return fail(QM_ERR_STATE, std::string(api) + ": the event queue is not created");
    return d->attachQueue(q, api);
}

QM_API int32_t qm_quelmar_connect(qm_device* device)
{
    constexpr const char* api = "qm_quelmar_connect";
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    return d ? d->connect(api) : notCreated(api);
}

QM_API int32_t qm_quelmar_loop(qm_device* device, int32_t mode)
{
    constexpr const char* api = "qm_quelmar_loop";
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    return d ? d->loop(mode, api) : notCreated(api);
}

QM_API int32_t qm_quelmar_mouselock(qm_device* device, int32_t on)
{
    constexpr const char* api = "qm_quelmar_mouselock";
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    return d ? d->setMouseLock(on, api) : notCreated(api);
}

QM_API int32_t qm_quelmar_mouselock_get(qm_device* device)
{
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    return d ? d->mouseLock() : 0;
}

QM_API int32_t qm_quelmar_filter_translation_mode_get(qm_device* device)
{
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    return d ? d->filterMode() : 0;
}

QM_API int32_t qm_quelmar_filter_translation_mode_set(qm_device* device, int32_t mode)
{
    constexpr const char* api = "qm_quelmar_filter_translation_mode_set";
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    return d ? d->setFilterMode(mode, api) : notCreated(api);
}

QM_API int32_t qm_quelmar_binding_map_read(qm_device* device, qm_config* config, const char* map_name,
                                           qm_binding_map* map, const qm_action* actions)
{
    constexpr const char* api = "qm_quelmar_binding_map_read";
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    return d ? d->readMap(config, map_name, map, actions, api) : notCreated(api);
}

QM_API int32_t qm_quelmar_binding_map_set(qm_device* device, qm_binding_map* map)
{
    constexpr const char* api = "qm_quelmar_binding_map_set";
    const std::shared_ptr<Device> d = Registry::instance().device(device);
    return d ? d->setMap(map, api) : notCreated(api);
}

QM_API int32_t qm_quelmar_queue_process(qm_device* device)
{
    constexpr const char* api = "qm_quelmar_queue_process";
    Registry& registry = Registry::instance();
    const std::shared_ptr<Device> d = registry.device(device);
    if (!d)
        return notCreated(api);
    // The local shared_ptr keeps the queue alive through the pass, even if a handler destroys the
    // device that refers to it.
    const std::shared_ptr<EventQueue> q = d->queue();
    if (!q)
        return fail(QM_ERR_STATE, std::string(api) + ": the device has no event queue");
    EventQueue::Pass pass;
    // A handler that calls back into this function gets QM_ERR_STATE instead of a nested pass.
    if (!q->process(pass))
        return fail(QM_ERR_STATE, std::string(api) + ": called from inside the event handler");
    // Devices are released only after the pass, when its handlers have returned. Each record is
    // looked up again because it may have left the registry in the meantime, in which case there
    // is nothing to release.
    for (qm_device* stopped : pass.stopped)
        if (const std::shared_ptr<Device> s = registry.device(stopped))
            registry.release(s);
    // Success is the number of events delivered, not QM_OK, so callers have to tell a count from
    // an error code.
    return pass.delivered;
}

} // extern "C"
