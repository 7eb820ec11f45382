/*
 * Fans an event made in-process out to every open inject source, and to a recording when one runs.
 * A source joins the hub when it is opened and leaves on close; one mutex guards both the list and
 * the recorder, and a dispatch holds it for the whole round.
 */
#include "sources/InjectSource.h"

#include <algorithm>
#include <utility>

namespace quelmar {

bool InjectSource::open(SourceSink& sink)
{
    // Both fields are set before the hub learns of this source: another thread's dispatch may call
    // deliver as soon as add has run.
    sink_ = &sink;
    opened_ = Clock::now();
    sink.emit(SourceEvent{SourceEventKind::Connected});
    InjectHub::instance().add(this);
    return true;
}

void InjectSource::close() { InjectHub::instance().remove(this); }

bool InjectSource::deliver(SourceEvent event)
{
    event.time = std::chrono::duration<double>(Clock::now() - opened_).count();
    event.injected = true;
    return sink_->emit(event);
}

InjectHub& InjectHub::instance()
{
    // Never destroyed: devices may close it while the process exits.
    static InjectHub* hub = new InjectHub;
    return *hub;
}

void InjectHub::add(InjectSource* source)
{
    std::lock_guard lock(mutex_);
    sources_.push_back(source);
}

void InjectHub::remove(InjectSource* source)
{
    std::lock_guard lock(mutex_);
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

InjectHub::Dispatched InjectHub::dispatch(const SourceEvent& event)
{
    std::lock_guard lock(mutex_);
    if (recorder_) {
        SourceEvent recorded = event;
        recorded.time = std::chrono::duration<double>(Source::Clock::now() - recordingStarted_).count();
        recorder_->write(recorded);
    }
    Dispatched out;
    for (InjectSource* source : sources_) {
        ++out.targets;
        if (!source->deliver(event))
            ++out.dropped;
    }
    return out;
}

bool InjectHub::startRecording(const std::string& path, bool* busy)
{
    std::lock_guard lock(mutex_);
    *busy = recorder_ != nullptr;
    if (*busy)
        return false;
    recorder_ = Recorder::open(path, "injected events");
    recordingStarted_ = Source::Clock::now();
    return recorder_ != nullptr;
}

bool InjectHub::stopRecording()
{
    std::lock_guard lock(mutex_);
    // The old recorder is destroyed within this statement, still under the lock, so no dispatch
    // can be writing to it.
    return std::exchange(recorder_, nullptr) != nullptr;
}

int InjectHub::targets()
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(sources_.size());
}

} // namespace quelmar
