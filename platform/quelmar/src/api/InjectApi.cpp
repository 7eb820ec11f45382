// The qm_inject_* entry points: check the values, hand them to the hub.

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "core/Pose.h"
#include "quelmar_inject.h"
#include "core/EventQueue.h"
#include "sources/InjectPlayer.h"
#include "sources/InjectSource.h"

using namespace quelmar;

namespace {

// Checks the arguments of the inject calls, packs them into a SourceEvent and hands it to the
// process-wide InjectHub, whose target and drop counts become the result code. Bad values are
// refused before the hub is reached, so they get neither to a device nor into a recording.
// Recording is started and stopped on the same hub, while playing a session goes through the
// separate player functions.
int32_t dispatch(const SourceEvent& event, const char* api)
{
    const InjectHub::Dispatched d = InjectHub::instance().dispatch(event);
    if (d.targets == 0)
        return fail(QM_ERR_STATE, std::string(api) + ": no connected device takes injected events");
    // One full queue is enough for this result: with two targets and one drop the caller gets
    // QM_ERR_FULL although the other device took the event. Sending it again would therefore give
    // that device the event twice.
    if (d.dropped > 0)
        return fail(QM_ERR_FULL, std::string(api) + ": the event queue is full (" +
                                     std::to_string(EventQueue::kLimit) + " events waiting); the event was dropped");
    return QM_OK;
}

// The value is the button number or the event code, and stays 0 for kinds that need neither. Axes,
// period and pose are filled in by the callers that use them.
SourceEvent make(SourceEventKind kind, int32_t value = 0)
{
    SourceEvent e;
    e.kind = kind;
    e.value = value;
    return e;
}

int32_t button(SourceEventKind kind, int32_t number, const char* api)
{
    // Only the lower bound is checked, since buttons count from 1; whether a number has a binding
    // is not decided here.
    if (number <= 0)
        return fail(QM_ERR_ARGUMENT, std::string(api) + ": button " + std::to_string(number) + " is not a positive number");
    return dispatch(make(kind, number), api);
}

} // namespace

extern "C" {

QM_API int32_t qm_inject_axes(const double axes[6], double period)
{
    constexpr const char* api = "qm_inject_axes";
    if (!axes)
        return fail(QM_ERR_ARGUMENT, std::string(api) + ": no axes");
    SourceEvent e = make(SourceEventKind::Axes);
    // Copied first, so that the check below and the dispatch work on the same values.
    for (size_t i = 0; i < 6; ++i)
        e.axes[i] = axes[i];
    if (std::string problem = axesProblem(e.axes); !problem.empty())
        return fail(QM_ERR_ARGUMENT, std::string(api) + ": " + problem);
    // The finite test is needed besides the sign test: NaN < 0 is false, so a NaN period would
    // pass the second test alone. A period of 0 is accepted and selects the configuration's report
    // period.
    if (!std::isfinite(period) || period < 0)
        return fail(QM_ERR_ARGUMENT, std::string(api) + ": the period is not a number of seconds >= 0");
    e.period = period;
    return dispatch(e, api);
}

QM_API int32_t qm_inject_pose(const qm_position* pose)
{
    constexpr const char* api = "qm_inject_pose";
    if (!pose)
        return fail(QM_ERR_ARGUMENT, std::string(api) + ": no pose");
    // An exact pose is delivered as given, so its rotation must already have unit length. A
    // zero-filled record is refused for this reason, as its quaternion has length 0.
    if (!pose::isFinite(*pose) || !hasUnitRotation(*pose))
        return fail(QM_ERR_ARGUMENT, std::string(api) + ": the pose is not finite or its rotation is not a unit quaternion");
    SourceEvent e = make(SourceEventKind::Pose);
    e.pose = *pose;
    return dispatch(e, api);
}

QM_API int32_t qm_inject_press(int32_t b) { return button(SourceEventKind::Press, b, "qm_inject_press"); }
QM_API int32_t qm_inject_release(int32_t b) { return button(SourceEventKind::Release, b, "qm_inject_release"); }
QM_API int32_t qm_inject_reset(void) { return dispatch(make(SourceEventKind::Reset), "qm_inject_reset"); }
QM_API int32_t qm_inject_undo_entry(void) { return dispatch(make(SourceEventKind::UndoEntry), "qm_inject_undo_entry"); }
QM_API int32_t qm_inject_disconnect(void) { return dispatch(make(SourceEventKind::Disconnected), "qm_inject_disconnect"); }

QM_API int32_t qm_inject_code(int32_t code)
{
    if (!isBareEventCode(code))
        return fail(QM_ERR_ARGUMENT, "qm_inject_code: code " + std::to_string(code) +
                                         " carries a payload or is stop; use its own function");
    return dispatch(make(SourceEventKind::Code, code), "qm_inject_code");
}

QM_API int32_t qm_inject_pending(void)
{
    const int64_t n = InjectHub::instance().pending();
    // The hub counts in 64 bits. A count of 3000000000 is reported as 2147483647, where a plain
    // cast would typically give -1294967296; a negative count becomes 0.
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX));
}

QM_API int32_t qm_inject_targets(void) { return InjectHub::instance().targets(); }

QM_API int32_t qm_inject_record_start(const char* path)
{
    // An empty path is refused like a null one, before the hub is asked.
    if (!path || !*path)
        return fail(QM_ERR_ARGUMENT, "qm_inject_record_start: no session file");
    // startRecording answers false both when a recording runs and when the file cannot be written;
    // this flag tells the two apart.
    bool busy = false;
    if (InjectHub::instance().startRecording(path, &busy))
        return QM_OK;
    if (busy)
        return fail(QM_ERR_STATE, "qm_inject_record_start: a recording runs already");
    return failAgain(QM_ERR_SYSTEM, std::string("qm_inject_record_start: cannot record to ") + path);
}

QM_API int32_t qm_inject_record_stop(void)
{
    if (!InjectHub::instance().stopRecording())
        return fail(QM_ERR_STATE, "qm_inject_record_stop: no recording runs");
    return QM_OK;
}

QM_API int32_t qm_inject_play(const char* path)
{
    if (!path || !*path)
        return fail(QM_ERR_ARGUMENT, "qm_inject_play: no session file");
    if (!startPlaying(path))
        return failAgain(QM_ERR_SOURCE, std::string("qm_inject_play: cannot play ") + path);
    return QM_OK;
}

QM_API int32_t qm_inject_play_stop(void)
{
    // This fails only when there is no play to release, so a caller that stops as a precaution can
    // ignore QM_ERR_STATE.
    if (!stopPlaying())
        return fail(QM_ERR_STATE, "qm_inject_play_stop: no play was started");
    return QM_OK;
}

QM_API int32_t qm_inject_playing(void) { return playing() ? 1 : 0; }

} // extern "C"
