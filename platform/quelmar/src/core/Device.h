#pragma once
// A device: its configuration, its source and the thread reading it, the
// gesture and filter state that turn source events into queued events, and
// its binding maps.
//
// Locks: lifecycle_ orders connect, loop and close; events_ guards what a
// source event passes through (held while it is queued, so close can put the
// stop event after the last one); maps_ guards the binding maps. Order:
// lifecycle_, then events_, then the queue's own lock. No lock is held while
// the handler runs.

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "config/Config.h"
#include "core/BindingMap.h"
#include "core/EventQueue.h"
#include "core/MotionFilter.h"
#include "quelmar.h"
#include "quelmar_status.h"
#include "session/Recorder.h"
#include "sources/Source.h"

namespace quelmar {

class Device final : public SourceSink, public DrainListener {
public:
    // `config` null: creation failed for `failure`; the device only carries
    // a queue attachment and the stop event then.
    Device(qm_device* record, std::shared_ptr<qm_config> config, std::string failure);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    qm_device* record() const { return record_; }
    qm_config* configHandle() const { return config_.get(); }
    bool closed() const;

    // Each returns a qm_result and reports its errors as `api: ...`.
    int32_t attachQueue(const std::shared_ptr<EventQueue>& queue, const char* api);
    int32_t connect(const char* api);
    int32_t loop(int32_t mode, const char* api);
    // Stops the source and queues the stop event (when `queueStop`).
    int32_t close(bool queueStop, const char* api);
    std::shared_ptr<EventQueue> queue() const;

    int32_t readMap(qm_config* config, const char* name, qm_binding_map* record, const qm_action* table,
                    const char* api);
    int32_t setMap(qm_binding_map* record, const char* api);

    int32_t setMouseLock(int32_t on, const char* api);
    int32_t mouseLock() const { return usable() ? mouseLock_.load() : 0; }
    int32_t setFilterMode(int32_t mode, const char* api);
    int32_t filterMode() const { return usable() ? filterMode_->load() : 0; }

    // What the device is doing, for qm_device_status_get.
    qm_device_status status() const;

    // SourceSink
    bool emit(const SourceEvent& event) override;
    bool consumerIdle() const override;
    void wakeOnDrain(bool on) override { wakeOnDrain_.store(on); }
    // DrainListener
    void drained() override;

private:
    enum class State { Created, Connected, Delivering, Closed };

    bool usable() const { return config_ != nullptr; }
    int32_t unusable(const char* api) const;
    void runLoop();
    void wake();
    void stopDelivery(std::unique_lock<std::mutex>& lifecycle);

    // Called with events_ held; false when the queue was full and dropped it.
    bool queueEvent(QueuedEvent event, bool injected);
    bool queueEvent(int32_t type, bool injected, const qm_button_event* button = nullptr);
    // `fromAxes`: the motion of device axes, filtered when it is delivered.
    bool queueMotion(const qm_position& motion, const AxesMotion* fromAxes, double time, bool injected);

    qm_device* const record_;
    const std::shared_ptr<qm_config> config_;
    const std::string failure_;
    int wakeFd_ = -1;

    mutable std::mutex lifecycle_;
    std::condition_variable loopEnded_;
    State state_ = State::Created;
    std::unique_ptr<Source> source_;
    std::thread thread_;
    bool blockingLoop_ = false;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> wakeOnDrain_{false};

    mutable std::mutex events_;
    std::shared_ptr<EventQueue> queue_;
    bool accepting_ = false;
    std::string sourceName_; // for messages about the link
    bool linkUp_ = false;
    // The last axes and button the source reported, for status(); under events_.
    std::array<double, 6> lastAxes_{};
    int32_t axesReports_ = 0;
    int32_t lastButton_ = 0;
    bool lastButtonDown_ = false;
    bool moving_ = false;
    double lastMotionTime_ = 0;
    MotionFilter filter_;
    std::unique_ptr<Recorder> recorder_;

    std::mutex maps_;
    std::map<const qm_binding_map*, std::shared_ptr<const qm_binding_map_impl>> readMaps_;
    std::shared_ptr<const qm_binding_map_impl> installed_;
    std::set<std::string> reportedBindings_; // readMap (main thread): unbound bindings already warned of

    std::atomic<int32_t> mouseLock_{0};
    // Shared with the queued motion, which reads it when it is delivered.
    const std::shared_ptr<std::atomic<int32_t>> filterMode_ = std::make_shared<std::atomic<int32_t>>(QM_FILTER_ALL_AXES);
};

} // namespace quelmar
