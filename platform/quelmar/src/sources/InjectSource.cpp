#include "sources/InjectSource.h"

#include <algorithm>

namespace quelmar {

bool InjectSource::open(SourceSink& sink)
{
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
    Dispatched out;
    for (InjectSource* source : sources_) {
        ++out.targets;
        if (!source->deliver(event))
            ++out.dropped;
    }
    return out;
}

int InjectHub::targets()
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(sources_.size());
}

} // namespace quelmar
