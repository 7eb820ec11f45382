#pragma once
// The objects behind the caller's records. A record holds a key; the key is
// looked up here, so a stale or garbage record is refused rather than
// followed, and an object stays alive while a call that found it runs.

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/Device.h"
#include "core/EventQueue.h"

namespace quelmar {

class Registry {
public:
    static Registry& instance();

    std::shared_ptr<Device> device(qm_device* record);
    // The devices created and not released, oldest first.
    std::vector<std::shared_ptr<Device>> devices();
    // Stores the device and writes its key and configuration handle to the record.
    void add(const std::shared_ptr<Device>& device);
    // Forgets the device (its record reads as not created) and detaches it
    // from its queue; a queue left without devices is released too.
    void release(const std::shared_ptr<Device>& device);

    std::shared_ptr<EventQueue> queue(qm_event_queue* record);
    void add(const std::shared_ptr<EventQueue>& queue);
    void release(const std::shared_ptr<EventQueue>& queue);

private:
    std::mutex mutex_;
    std::unordered_map<const void*, std::shared_ptr<Device>> devices_;
    std::vector<const Device*> creationOrder_; // of devices_
    std::unordered_map<const void*, std::shared_ptr<EventQueue>> queues_;
};

} // namespace quelmar
