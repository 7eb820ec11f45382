#ifndef QUELMAR_INJECT_H
#define QUELMAR_INJECT_H
/*
 * The inject source: controller events made in-process, for test harnesses
 * and scenario commands. Injected events reach every connected device whose
 * source is "inject" (normally the one device of the process) and go the way
 * device events go: axes through the configuration's motion scaling and the
 * filter mode, buttons through the installed binding map, motion after a rest
 * preceded by an undo entry, adjacent motion coalesced when the configuration
 * says so.
 *
 * Every function is thread-safe. Results: QM_OK, or QM_ERR_STATE when no
 * connected device takes injected events, QM_ERR_ARGUMENT for bad values,
 * QM_ERR_FULL when a device's queue was full and dropped the event (motion is
 * merged instead, so it is never dropped).
 */

#include "quelmar.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Motion as six device axes tx, ty, tz, rx, ry, rz in device units (as a
 * controller reports them), covering `period` seconds; 0 uses the
 * configuration's report period. Values must be finite, period >= 0. */
QM_API int32_t qm_inject_axes(const double axes[6], double period);

/* Motion as an exact pose: delivered as given (no scaling, no filter). The
 * values must be finite. */
QM_API int32_t qm_inject_pose(const qm_position* pose);

/* Physical button `button` (1-based) pressed or released. A button without a
 * binding in the installed map reports nothing. */
QM_API int32_t qm_inject_press(int32_t button);
QM_API int32_t qm_inject_release(int32_t button);

/* A reset event, an undo-entry event. */
QM_API int32_t qm_inject_reset(void);
QM_API int32_t qm_inject_undo_entry(void);

/* An event of type `code` without payload, for codes a handler ignores.
 * Refused (QM_ERR_ARGUMENT) for the codes that carry a payload (motion,
 * button press and release) and for stop, which only qm_quelmar_close sends. */
QM_API int32_t qm_inject_code(int32_t code);

/* The controller is unplugged: a warning is reported and the gesture ends;
 * the next injected event plugs it back in, which queues a reset event first. */
QM_API int32_t qm_inject_disconnect(void);

/* Number of injected events not yet delivered to a handler (coalesced reports
 * count each); 0 when everything injected has been handled. */
QM_API int32_t qm_inject_pending(void);

/* Number of connected devices that take injected events. */
QM_API int32_t qm_inject_targets(void);

/* Recording what is injected: from now on every injected event is also
 * written to the session file `path` (created or replaced), timed from this
 * call, so that the file replays the events (a replay source, or
 * qm_inject_play). One recording at a time. QM_OK; QM_ERR_ARGUMENT for a null
 * path; QM_ERR_STATE while a recording runs; QM_ERR_SYSTEM when the file
 * cannot be written (the reason is reported). */
QM_API int32_t qm_inject_record_start(const char* path);
/* Ends the recording: the file holds every event up to now. QM_OK, or
 * QM_ERR_STATE when none runs. */
QM_API int32_t qm_inject_record_stop(void);

/* Plays the session file `path` into the inject source at its recorded
 * speed, on a thread of the library; a play already going is ended first.
 * Lines that cannot be read are reported ("file:line: ...") and skipped.
 * QM_OK; QM_ERR_ARGUMENT for a null path; QM_ERR_SOURCE when the path is not
 * a readable regular file. */
QM_API int32_t qm_inject_play(const char* path);
/* Ends the play and waits for its thread (never longer than one event's
 * hand-over); call it after a play that ended by itself too, to release the
 * thread. QM_OK, or QM_ERR_STATE when no play was started since the last stop. */
QM_API int32_t qm_inject_play_stop(void);
/* 1 while a play goes on, 0 when it has ended or none was started. */
QM_API int32_t qm_inject_playing(void);

#ifdef __cplusplus
}
#endif

#endif /* QUELMAR_INJECT_H */
