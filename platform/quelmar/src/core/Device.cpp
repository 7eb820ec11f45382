/*
 * Runs a device from creation to close: opens the configured source, reads it on a thread of its
 * own or on the caller's, and turns what it reports into queued events. The calls go attachQueue,
 * connect, loop, close, and state_ refuses a connect or loop out of that order. Data goes from
 * runLoop through the source's read into emit, which tracks the link, records, filters motion,
 * looks buttons up and queues the result. An eventfd lets other threads interrupt the wait in
 * runLoop, both to stop it and to tell it that the queue was drained.
 */
#include "core/Device.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "core/Log.h"
#include "sources/InjectSource.h"

namespace quelmar {
namespace {

// The constructor passes config_, not its own parameter, which has been moved from by then; this
// relies on config_ being declared before filter_. A device without a configuration gets default
// motion settings.
MotionSettings motionOf(const std::shared_ptr<qm_config>& config)
{
    return config ? config->value.motion : MotionSettings{};
}

std::string say(const char* api, const std::string& text) { return std::string(api) + ": " + text; }

// Converts a source's wait into poll's milliseconds: no wait gives -1, which blocks until a
// descriptor is ready, 2.3 ms gives 3, and a wait already past gives 0. The clamp keeps a very
// long wait from overflowing int and turning negative.
int pollTimeout(const Source::Wait& wait)
{
    if (!wait)
        return -1;
    // Rounded up, so a timed source is never woken early and left to spin.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
}

} // namespace

Device::Device(qm_device* record, std::shared_ptr<qm_config> config, std::string failure)
    : record_(record), config_(std::move(config)), failure_(std::move(failure)), filter_(motionOf(config_))
{
    // Non-blocking, so neither wake() nor the read in runLoop can hang on the counter.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (config_ && config_->value.motion.dominant)
        filterMode_->store(QM_FILTER_DOMINANT);
}

// Delivery has to end before the source is closed and the members go, because runLoop uses both.
// The wake descriptor is closed last, since stopDelivery still writes to it. No stop event is
// queued here; that is left to close().
Device::~Device()
{
    std::unique_lock lock(lifecycle_);
    stopDelivery(lock);
    if (source_)
        source_->close();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

bool Device::closed() const
{
    std::lock_guard lock(lifecycle_);
    return state_ == State::Closed;
}

int32_t Device::unusable(const char* api) const
{
    return failAgain(QM_ERR_STATE, say(api, "the device was not created: " + failure_));
}

std::shared_ptr<EventQueue> Device::queue() const
{
    std::lock_guard lock(events_);
    return queue_;
}

// Setting the same queue again succeeds without a second attachment. A different queue is accepted
// only before connect, and detaching from the old one also discards this device's events waiting
// there.
int32_t Device::attachQueue(const std::shared_ptr<EventQueue>& queue, const char* api)
{
    std::lock_guard lock(lifecycle_);
    if (state_ == State::Closed)
        return fail(QM_ERR_STATE, say(api, "the device is closed"));
    std::lock_guard events(events_);
    if (queue_ == queue)
        return QM_OK;
    if (queue_ && state_ != State::Created)
        return fail(QM_ERR_STATE, say(api, "the device is connected to another queue"));
    if (queue_)
        queue_->detach(record_);
    queue_ = queue;
    queue_->attach(record_, this);
    return QM_OK;
}

// Checks everything that can be refused before touching the event state, and opens the recording
// before the source so that the first event is already recorded. Any failure leaves state_ at
// Created, so connect can be called again.
int32_t Device::connect(const char* api)
{
    if (!usable())
        return unusable(api);
    std::lock_guard lock(lifecycle_);
    if (state_ == State::Closed)
        return fail(QM_ERR_STATE, say(api, "the device is closed"));
    if (state_ != State::Created)
        return fail(QM_ERR_STATE, say(api, "the device is already connected"));
    if (!queue())
        return fail(QM_ERR_STATE, say(api, "the device has no event queue (set one with qm_quelmar_queue_config_set)"));

    const Config& config = config_->value;
    std::unique_ptr<Source> source = makeSource(config);
    std::unique_ptr<Recorder> recorder;
    if (!config.source.record.empty()) {
        recorder = Recorder::open(config.source.record, source->describe() + " of configuration " + config.name);
        if (!recorder)
            return fail(QM_ERR_SOURCE, say(api, "cannot record the session to " + config.source.record));
    }
    {
        // Set up before the source is opened, because emit discards events while accepting_ is
        // false. With linkUp_ false, the first sign of the controller queues a reset.
        std::lock_guard events(events_);
        accepting_ = true;
        sourceName_ = source->describe();
        linkUp_ = false;
        moving_ = false;
        recorder_ = std::move(recorder);
    }
    if (!source->open(*this)) {
        std::lock_guard events(events_);
        accepting_ = false;
        recorder_.reset();
        return fail(QM_ERR_SOURCE, say(api, "cannot open the source (" + source->describe() + ")"));
    }
    source_ = std::move(source);
    state_ = State::Connected;
    return QM_OK;
}

// With QM_LOOP_THREAD this returns at once; with QM_LOOP_BLOCKING it returns when runLoop ends. If
// the thread cannot be started, the state stays Connected and loop can be tried again.
int32_t Device::loop(int32_t mode, const char* api)
{
    if (!usable())
        return unusable(api);
    if (mode != QM_LOOP_THREAD && mode != QM_LOOP_BLOCKING)
        return fail(QM_ERR_ARGUMENT, say(api, "mode " + std::to_string(mode) + " is neither 0 (blocking) nor 1 (thread)"));
    std::unique_lock lock(lifecycle_);
    if (state_ == State::Delivering)
        return fail(QM_ERR_STATE, say(api, "the device is already delivering events"));
    if (state_ != State::Connected)
        return fail(QM_ERR_STATE, say(api, state_ == State::Closed ? "the device is closed" : "the device is not connected"));
    // Cleared before runLoop starts; clearing it later could wipe out a stop request that had just
    // been made.
    stopRequested_.store(false);
    if (mode == QM_LOOP_THREAD) {
        try {
            thread_ = std::thread(&Device::runLoop, this);
        } catch (const std::system_error& e) {
            return fail(QM_ERR_SYSTEM, say(api, std::string("cannot start the source thread: ") + e.what()));
        }
        state_ = State::Delivering;
        return QM_OK;
    }
    state_ = State::Delivering;
    // Tells stopDelivery that there is a loop to wait for although thread_ is not joinable.
    // lifecycle_ is released during the loop, otherwise close() from another thread could never
    // get in to stop it.
    blockingLoop_ = true;
    lock.unlock();
    runLoop();
    lock.lock();
    blockingLoop_ = false;
    loopEnded_.notify_all();
    return QM_OK;
}

// Alternates between reading the source and waiting for its descriptor, its timeout or a wake. It
// must not take lifecycle_, because stopDelivery joins this thread while holding that lock.
void Device::runLoop()
{
    while (!stopRequested_.load()) {
        const Source::Wait wait = source_->read(*this);
        // Skips the wait when the stop was requested during the read.
        if (stopRequested_.load())
            break;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {source_->descriptor(), POLLIN, 0}};
        // A source without a descriptor returns a negative one; then only the wake descriptor and
        // the timeout end the wait.
        const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
        if (::poll(fds, count, pollTimeout(wait)) < 0 && errno != EINTR) {
            error(source_->describe() + ": cannot wait for events: " + std::strerror(errno));
            break;
        }
        // Reading resets the eventfd counter, so several wakes in a row cost one extra round; left
        // unread, it would make each later poll return at once.
        if (fds[0].revents & POLLIN) {
            uint64_t n = 0;
            [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &n, sizeof n);
        }
    }
}

void Device::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t r = ::write(wakeFd_, &one, sizeof one);
}

// Called by EventQueue::process with the queue's lock held, so it may take neither events_ nor
// lifecycle_: both come before the queue's lock in the order, and taking one here could deadlock.
// It touches just an atomic and the eventfd.
void Device::drained()
{
    if (wakeOnDrain_.load())
        wake();
}

qm_device_status Device::status() const
{
    qm_device_status s{};
    // Cuts the text to fit and always ends it with a null: a 64-byte field keeps at most 63 bytes.
    auto copy = [](char* to, size_t size, const std::string& text) {
        const size_t n = std::min(size - 1, text.size());
        std::memcpy(to, text.data(), n);
        to[n] = '\0';
    };
    if (config_)
        copy(s.configuration, sizeof s.configuration, config_->value.origin);
    {
        // The two locks are taken one after the other, not together, so the state and the event
        // values may come from slightly different moments. A device without a configuration
        // reports QM_DEVICE_FAILED even after it was closed.
        std::lock_guard lock(lifecycle_);
        s.state = !usable()                       ? QM_DEVICE_FAILED
                  : state_ == State::Created      ? QM_DEVICE_CREATED
                  : state_ == State::Connected    ? QM_DEVICE_CONNECTED
                  : state_ == State::Delivering   ? QM_DEVICE_DELIVERING
                                                  : QM_DEVICE_CLOSED;
    }
    {
        std::lock_guard lock(events_);
        copy(s.source, sizeof s.source, sourceName_);
        s.link_up = linkUp_ ? 1 : 0;
        std::copy(lastAxes_.begin(), lastAxes_.end(), s.axes);
        s.axes_reports = axesReports_;
        s.last_button = lastButton_;
        s.last_button_down = lastButtonDown_ ? 1 : 0;
    }
    s.filter_mode = filterMode();
    s.mouse_lock = mouseLock();
    return s;
}

// A device without a queue counts as idle. The shared pointer keeps the queue alive after queue()
// has released events_.
bool Device::consumerIdle() const
{
    const std::shared_ptr<EventQueue> q = queue();
    return !q || q->idle();
}

// Expects lifecycle_ to be held. The flag is set before the wake, so a loop woken by it finds the
// request. A blocking loop needs lifecycle_ to report its end, which is why the wait gives the
// lock up meanwhile.
void Device::stopDelivery(std::unique_lock<std::mutex>& lifecycle)
{
    stopRequested_.store(true);
    wake();
    if (thread_.joinable())
        thread_.join();
    loopEnded_.wait(lifecycle, [&] { return !blockingLoop_; });
}

int32_t Device::close(bool queueStop, const char* api)
{
    std::unique_lock lock(lifecycle_);
    if (state_ == State::Closed)
        return fail(QM_ERR_STATE, say(api, "the device is already closed"));
    // A thread cannot join itself, so stopDelivery would fail from here.
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id())
        return fail(QM_ERR_STATE, say(api, "called from the device's own source thread"));
    stopDelivery(lock);
    // Closing the source first means no event can arrive behind the stop event.
    if (source_) {
        source_->close();
        source_.reset();
    }
    {
        // Refusing further events and queueing the stop happen under one hold of events_, so an
        // emit on another thread comes either before the stop or not at all.
        std::lock_guard events(events_);
        accepting_ = false;
        recorder_.reset();
        if (queueStop && queue_)
            queueEvent(QM_EVENT_STOP, false);
    }
    {
        // With readMaps_ empty, setMap refuses the records read earlier.
        std::lock_guard maps(maps_);
        readMaps_.clear();
        installed_.reset();
    }
    state_ = State::Closed;
    return QM_OK;
}

// Resolves the named map and keeps the result under the record's address. Reading into the same
// record again replaces that entry, but buttons go on using the installed map until setMap is
// called.
int32_t Device::readMap(qm_config* config, const char* name, qm_binding_map* record, const qm_action* table,
                        const char* api)
{
    if (!usable())
        return unusable(api);
    if (!name || !record || !table)
        return fail(QM_ERR_ARGUMENT, say(api, "the map name, the map record and the action table are required"));
    if (config != config_.get())
        return fail(QM_ERR_ARGUMENT, say(api, "the configuration handle is not this device's"));
    if (closed())
        return fail(QM_ERR_STATE, say(api, "the device is closed"));
    const Config& c = config_->value;
    const BindingMapSettings* settings = c.findMap(name);
    if (!settings)
        return fail(QM_ERR_CONFIG, say(api, "configuration " + quoted(c.name) + " (" + c.origin +
                                                ") has no binding map " + quoted(name)));
    auto map = std::make_shared<const qm_binding_map_impl>(resolveBindings(*settings, table, &reportedBindings_));
    std::lock_guard lock(maps_);
    // The pointer is taken before the move below empties `map`. The record does not own the
    // object; readMaps_ does, and installed_ as well once it is set.
    record->impl = const_cast<qm_binding_map_impl*>(map.get());
    readMaps_[record] = std::move(map);
    return QM_OK;
}

int32_t Device::setMap(qm_binding_map* record, const char* api)
{
    if (!usable())
        return unusable(api);
    if (!record)
        return fail(QM_ERR_ARGUMENT, say(api, "no binding map record"));
    std::lock_guard lock(maps_);
    const auto it = readMaps_.find(record);
    // Both the record's address and its impl must match what readMap stored, so a copy of the
    // record or one with a changed impl is refused.
    if (it == readMaps_.end() || it->second.get() != record->impl)
        return fail(QM_ERR_ARGUMENT, say(api, "the binding map was not read for this device"));
    installed_ = it->second;
    return QM_OK;
}

int32_t Device::setMouseLock(int32_t on, const char* api)
{
    if (!usable())
        return unusable(api);
    if (on != 0 && on != 1)
        return fail(QM_ERR_ARGUMENT, say(api, std::to_string(on) + " is neither 0 (off) nor 1 (on)"));
    mouseLock_.store(on);
    return QM_OK;
}

// The new mode also applies to motion already waiting in the queue, since those events share this
// atomic.
int32_t Device::setFilterMode(int32_t mode, const char* api)
{
    if (!usable())
        return unusable(api);
    if (mode != QM_FILTER_ALL_AXES && mode != QM_FILTER_DOMINANT)
        return fail(QM_ERR_ARGUMENT, say(api, "filter mode " + std::to_string(mode) + " is neither 1 nor 2"));
    filterMode_->store(mode);
    return QM_OK;
}

// Needs queue_ to be set. An injected event that the queue drops is taken off the count again by
// push itself.
bool Device::queueEvent(QueuedEvent e, bool injected)
{
    e.device = record_;
    if (injected) {
        e.injected = 1;
        // Counted before it is queued, so "nothing pending" is never read
        // while the event is on its way.
        InjectHub::instance().queued(1);
    }
    // config_ may be null here: a device whose creation failed still queues its stop event.
    return queue_->push(e, config_ && config_->value.motion.coalesce) != EventQueue::PushResult::Dropped;
}

bool Device::queueEvent(int32_t type, bool injected, const qm_button_event* button)
{
    QueuedEvent e;
    e.type = type;
    if (button) {
        e.button = *button;
        e.hasPayload = true;
    }
    return queueEvent(std::move(e), injected);
}

bool Device::queueMotion(const qm_position& motion, const AxesMotion* fromAxes, double time, bool injected)
{
    // An undo entry precedes the first motion of each gesture. A gesture starts after a connect or
    // disconnect, after a pause of at least restTime, or when time runs backwards. With a restTime
    // of 0.5, motions at 1.0, 1.2 and 1.8 get entries before the first and the third.
    const double restTime = config_->value.motion.restTime;
    if (!moving_ || time - lastMotionTime_ >= restTime || time < lastMotionTime_)
        queueEvent(QM_EVENT_UNDO_ENTRY, false);
    moving_ = true;
    lastMotionTime_ = time;
    QueuedEvent e;
    e.type = QM_EVENT_MOTION;
    e.pose = motion;
    // An exact pose carries no filter mode, and that is how the queue tells it from axes motion.
    if (fromAxes) {
        e.dominantOnly = fromAxes->dominantOnly;
        e.filterMode = filterMode_;
    }
    return queueEvent(std::move(e), injected);
}

// Returns false only when the queue dropped the event; an event that is ignored, filtered away or
// unbound still returns true. events_ is held throughout, so events are recorded and queued in the
// same order.
bool Device::emit(const SourceEvent& incoming)
{
    std::lock_guard lock(events_);
    if (!accepting_ || !queue_)
        return true;
    SourceEvent ev = incoming;
    if (ev.kind == SourceEventKind::Connected) {
        if (!linkUp_) {
            linkUp_ = true;
            queueEvent(QM_EVENT_RESET, false);
        }
        return true;
    }
    // Ends the gesture and puts the filter to rest, so motion from before the loss does not carry
    // over. Repeated disconnects warn once.
    if (ev.kind == SourceEventKind::Disconnected) {
        if (recorder_)
            recorder_->write(ev);
        if (linkUp_) {
            linkUp_ = false;
            moving_ = false;
            filter_.rest();
            warning(sourceName_ + ": the controller was disconnected; a reset follows when it is back");
        }
        return true;
    }
    // An event from a controller that was lost means it is back.
    if (!linkUp_) {
        linkUp_ = true;
        queueEvent(QM_EVENT_RESET, false);
    }
    if (ev.kind == SourceEventKind::Axes) {
        // Replaced before the event is recorded, so the recording holds the unfiltered axes with
        // the period the filter really used.
        ev.period = filter_.effectivePeriod(ev.period);
        lastAxes_ = ev.axes;
        ++axesReports_;
    } else if (ev.kind == SourceEventKind::Press || ev.kind == SourceEventKind::Release) {
        lastButton_ = ev.value;
        lastButtonDown_ = ev.kind == SourceEventKind::Press;
    }
    if (recorder_)
        recorder_->write(ev);

    switch (ev.kind) {
    case SourceEventKind::Axes:
        if (const auto motion = filter_.apply(ev.axes, ev.period))
            return queueMotion(motion->motion, &*motion, ev.time, ev.injected);
        return true;
    case SourceEventKind::Pose: return queueMotion(ev.pose, nullptr, ev.time, ev.injected);
    case SourceEventKind::Press:
    case SourceEventKind::Release: {
        std::shared_ptr<const qm_binding_map_impl> map;
        {
            // Copying the pointer keeps the map alive if setMap or close replaces it during the
            // lookup. A release uses the map installed at that moment, which may differ from the
            // one its press used.
            std::lock_guard maps(maps_);
            map = installed_;
        }
        const std::optional<int32_t> action = map ? map->actionFor(ev.value) : std::nullopt;
        if (!action)
            return true;
        const qm_button_event button{*action, ev.value};
        return queueEvent(ev.kind == SourceEventKind::Press ? QM_EVENT_BUTTON_PRESS : QM_EVENT_BUTTON_RELEASE,
                          ev.injected, &button);
    }
    case SourceEventKind::Reset: return queueEvent(QM_EVENT_RESET, ev.injected);
    case SourceEventKind::UndoEntry: return queueEvent(QM_EVENT_UNDO_ENTRY, ev.injected);
    // Here the value itself is the event type, passed on without a payload.
    case SourceEventKind::Code: return queueEvent(ev.value, ev.injected);
    case SourceEventKind::Connected:
    case SourceEventKind::Disconnected: break;
    }
    return true;
}

} // namespace quelmar
