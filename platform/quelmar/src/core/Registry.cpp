/*
 * Ties the key in a caller's record to the shared object behind it. add() stores the object and
 * publishes its address as the key; lookup() loads the key, finds it in the map and checks that
 * the object points back to the same record; release() undoes both. The maps are used under
 * mutex_, while detaching from a queue and shutting it down happen after it is unlocked.
 */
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
void publish(T*& field, T* value)
{
    std::atomic_ref<T*>(field).store(value, std::memory_order_release);
}

template <typename T>
void clear(T*& field, T* expected)
{
    // Clears the field only while it still holds the expected key, so a record that has since been
    // given another object keeps its new key.
    std::atomic_ref<T*>(field).compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

// The object a record's key names, provided that object still belongs to the
// record: a copied or reused record names nothing.
template <typename Object, typename Record>
std::shared_ptr<Object> lookup(std::mutex& mutex, const std::unordered_map<const void*, std::shared_ptr<Object>>& objects,
                               Record* record)
{
    if (!record)
        return nullptr;
    // The key is used as a map key and not dereferenced, so a garbage value just finds nothing.
    const void* key = load(record->impl);
    if (!key)
        return nullptr;
    std::lock_guard lock(mutex);
    const auto it = objects.find(key);
    // A copied record carries the same key but lies at another address, so it fails this
    // comparison.
    if (it == objects.end() || it->second->record() != record)
        return nullptr;
    return it->second;
}

} // namespace

Registry& Registry::instance()
{
    // Never destroyed: source threads may still run while the process exits.
    static Registry* registry = new Registry;
    return *registry;
}

std::shared_ptr<Device> Registry::device(qm_device* record) { return lookup(mutex_, devices_, record); }

std::vector<std::shared_ptr<Device>> Registry::devices()
{
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Device>> out;
    for (const Device* d : creationOrder_) out.push_back(devices_.at(d));
    return out;
}

void Registry::add(const std::shared_ptr<Device>& device)
{
    qm_device* record = device->record();
    std::lock_guard lock(mutex_);
    devices_[device.get()] = device;
    creationOrder_.push_back(device.get());
    // Written before the key: a thread that loads the key with acquire order then also sees the
    // configuration handle.
    record->config = device->configHandle();
    publish(record->impl, reinterpret_cast<qm_device_impl*>(device.get()));
}

void Registry::release(const std::shared_ptr<Device>& device)
{
    {
        std::lock_guard lock(mutex_);
        // The erase decides who releases: a second call for the same device finds nothing and
        // returns, so the queue is detached once.
        if (devices_.erase(device.get()) == 0)
            return;
        std::erase(creationOrder_, device.get());
        clear(device->record()->impl, reinterpret_cast<qm_device_impl*>(device.get()));
    }
    // Must stay outside the block above: release(queue) locks mutex_ again, and it is not
    // recursive.
    if (const std::shared_ptr<EventQueue> queue = device->queue())
        if (queue->detach(device->record()) == 0)
            release(queue);
}

std::shared_ptr<EventQueue> Registry::queue(qm_event_queue* record) { return lookup(mutex_, queues_, record); }

void Registry::add(const std::shared_ptr<EventQueue>& queue)
{
    std::lock_guard lock(mutex_);
    queues_[queue.get()] = queue;
    publish(queue->record()->impl, reinterpret_cast<qm_queue_impl*>(queue.get()));
}

void Registry::release(const std::shared_ptr<EventQueue>& queue)
{
    {
        std::lock_guard lock(mutex_);
        if (queues_.erase(queue.get()) == 0)
            return;
        clear(queue->record()->impl, reinterpret_cast<qm_queue_impl*>(queue.get()));
    }
    // Comes after the erase, so waiters wake when the record can no longer be looked up.
    queue->shutdown();
}

} // namespace quelmar
