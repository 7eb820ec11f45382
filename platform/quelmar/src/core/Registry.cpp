#include "core/Registry.h"

#include <atomic>

namespace quelmar {
namespace {

// Record fields are read by any thread and cleared by the one that releases.
template <typename T>
T* load(T*& field)
{
    return std::atomic_ref<T*>(field).load(std::memory_order_acquire);
}

template <typename T>
void clear(T*& field, T* expected)
{
    std::atomic_ref<T*>(field).compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

} // namespace

Registry& Registry::instance()
{
    // Never destroyed: source threads may still run while the process exits.
    static Registry* registry = new Registry;
    return *registry;
}

std::shared_ptr<Device> Registry::device(qm_device* record)
{
    if (!record)
        return nullptr;
    const void* key = load(record->impl);
    if (!key)
        return nullptr;
    std::lock_guard lock(mutex_);
    const auto it = devices_.find(key);
    if (it == devices_.end() || it->second->record() != record)
        return nullptr;
    return it->second;
}

void Registry::add(const std::shared_ptr<Device>& device)
{
    qm_device* record = device->record();
    std::lock_guard lock(mutex_);
    devices_[device.get()] = device;
    record->config = device->configHandle();
    std::atomic_ref<qm_device_impl*>(record->impl).store(reinterpret_cast<qm_device_impl*>(device.get()),
                                                         std::memory_order_release);
}

void Registry::release(const std::shared_ptr<Device>& device)
{
    {
        std::lock_guard lock(mutex_);
        if (devices_.erase(device.get()) == 0)
            return;
        clear(device->record()->impl, reinterpret_cast<qm_device_impl*>(device.get()));
    }
    if (const std::shared_ptr<EventQueue> queue = device->queue())
        if (queue->detach(device->record()) == 0)
            release(queue);
}

std::shared_ptr<EventQueue> Registry::queue(qm_event_queue* record)
{
    if (!record)
        return nullptr;
    const void* key = load(record->impl);
    if (!key)
        return nullptr;
    std::lock_guard lock(mutex_);
    const auto it = queues_.find(key);
    if (it == queues_.end() || it->second->record() != record)
        return nullptr;
    return it->second;
}

void Registry::add(const std::shared_ptr<EventQueue>& queue)
{
    std::lock_guard lock(mutex_);
    queues_[queue.get()] = queue;
    std::atomic_ref<qm_queue_impl*>(queue->record()->impl)
        .store(reinterpret_cast<qm_queue_impl*>(queue.get()), std::memory_order_release);
}

void Registry::release(const std::shared_ptr<EventQueue>& queue)
{
    {
        std::lock_guard lock(mutex_);
        if (queues_.erase(queue.get()) == 0)
            return;
        clear(queue->record()->impl, reinterpret_cast<qm_queue_impl*>(queue.get()));
    }
    queue->shutdown();
}

} // namespace quelmar
