#ifndef QUELMAR_H
#define QUELMAR_H
/*
 * quelmar: the 6DOF controller device library.
 *
 * A device is created from a named configuration, attached to an event queue,
 * given a binding map (physical button -> action id), connected and started.
 * Its events (reset, motion, undo entry, button press and release, stop) are
 * queued and delivered to the queue's handler by qm_quelmar_queue_process, on
 * the thread that calls it.
 *
 * Conventions
 *   - The caller provides the storage of every record (qm_device,
 *     qm_event_queue, qm_binding_map). An all-zero record is "not created".
 *     The library keeps a record's address: do not move or copy a record while
 *     it is in use.
 *   - Results: functions returning int32_t answer QM_OK (0) on success or a
 *     negative qm_result; the reason is in qm_last_error() and has been passed
 *     to the message handler (by default printed on stderr as
 *     "quelmar: <text>"). Errors in files name the place: "<file>:<line>: ...".
 *   - A failing call changes nothing.
 *   - Poses (qm_position): translation in scene units, rotation a unit
 *     quaternion x, y, z, w (identity 0, 0, 0, 1). Points are row vectors and
 *     rotations compose left first: "a then b" is the quaternion a * b of the
 *     host's math types.
 *   - Euler angles are radians in XYZ order with R = RX * RY * RZ (row vectors,
 *     RX applied first).
 *   - Thread safety is stated per function. The handler is only ever called
 *     from qm_quelmar_queue_process, on that caller's thread.
 *
 * Lifetime
 *   qm_quelmar_close stops the source and queues the stop event after the last
 *   event. When qm_quelmar_queue_process has delivered the stop event the device
 *   is released: its record reads as not created again, and the queue too is
 *   released once no device is attached to it. So a process may create, close
 *   and create again without calling a destroy function. qm_quelmar_destroy and
 *   qm_queue_mutex_destroy release at once, for callers that do not pump.
 */

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(QUELMAR_BUILDING)
#    define QM_API __declspec(dllexport)
#  else
#    define QM_API __declspec(dllimport)
#  endif
#else
#  define QM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- results ------------------------------------------------------------ */

typedef enum qm_result {
    QM_OK = 0,
    QM_ERR_ARGUMENT = -1, /* a null pointer or a value out of range */
    QM_ERR_STATE = -2,    /* the record is not created, failed, closed, or busy */
    QM_ERR_CONFIG = -3,   /* the configuration was not found or is invalid */
    QM_ERR_SOURCE = -4,   /* the event source could not be opened */
    QM_ERR_SYSTEM = -5,   /* the system refused a resource (thread, descriptor) */
    QM_ERR_FULL = -6      /* the event queue is full: the event was dropped */
} qm_result;

/* ---- records ------------------------------------------------------------ */

/* A pose or a motion report: seven doubles. */
typedef struct qm_position {
    double tx, ty, tz;
    double qx, qy, qz, qw;
} qm_position;

/* One row of the caller's action table. The table has no count: it ends at
 * the first row whose name is null. A row with flag 0 is free and not matched.
 * 16 bytes with 64-bit pointers (12 where pointers are 32-bit): a pointer
 * followed by two 32-bit integers. */
typedef struct qm_action {
    const char* name;
    int32_t id;
    int32_t flag;
} qm_action;

struct qm_device_impl;
struct qm_queue_impl;
struct qm_binding_map_impl;

/* A configuration handle; valid while its device is. */
typedef struct qm_config qm_config;

/* The device. `config` is the handle of the configuration it was created
 * from (null until then, or when creation failed); pass it to
 * qm_quelmar_binding_map_read. Everything else is the library's. */
typedef struct qm_device {
    struct qm_device_impl* impl;
    qm_config* config;
} qm_device;

/* The event queue (opaque). */
typedef struct qm_event_queue {
    struct qm_queue_impl* impl;
} qm_event_queue;

/* A binding map read for one device (opaque, the size of one pointer). */
typedef struct qm_binding_map {
    struct qm_binding_map_impl* impl;
} qm_binding_map;

#ifdef __cplusplus
static_assert(sizeof(qm_position) == 7 * sizeof(double), "qm_position is seven doubles");
static_assert(offsetof(qm_action, name) == 0, "qm_action: name first");
static_assert(offsetof(qm_action, id) == sizeof(void*), "qm_action: id after the name pointer");
static_assert(offsetof(qm_action, flag) == sizeof(void*) + 4, "qm_action: flag after id");
static_assert(sizeof(qm_action) == (sizeof(void*) == 8 ? 16 : 12), "qm_action row size");
static_assert(sizeof(qm_binding_map) == sizeof(void*), "qm_binding_map is one pointer");
#else
_Static_assert(sizeof(qm_position) == 7 * sizeof(double), "qm_position is seven doubles");
_Static_assert(offsetof(qm_action, id) == sizeof(void*), "qm_action: id after the name pointer");
_Static_assert(offsetof(qm_action, flag) == sizeof(void*) + 4, "qm_action: flag after id");
_Static_assert(sizeof(qm_binding_map) == sizeof(void*), "qm_binding_map is one pointer");
#endif

/* ---- events ------------------------------------------------------------- */

enum {
    QM_EVENT_RESET = 1,          /* the device connected; no payload (data is null) */
    QM_EVENT_STOP = 2,           /* the device was closed; last event; no payload */
    QM_EVENT_MOTION = 4,         /* payload qm_position; the handler may overwrite it */
    QM_EVENT_UNDO_ENTRY = 9,     /* motion starts after a rest; no payload */
    QM_EVENT_BUTTON_PRESS = 11,  /* payload qm_button_event */
    QM_EVENT_BUTTON_RELEASE = 12 /* payload qm_button_event */
};

/* Payload of button events: the action id first, then the physical button
 * number (1-based) it came from. */
typedef struct qm_button_event {
    int32_t action;
    int32_t button;
} qm_button_event;

/* Called for every delivered event. `device` is the record the event comes
 * from; `data` points at the payload, or is null for events without one. */
typedef void (*qm_event_handler)(qm_device* device, int32_t type, void* data);

/* ---- messages ------------------------------------------------------------ */

enum { QM_MESSAGE_INFO = 0, QM_MESSAGE_WARNING = 1, QM_MESSAGE_ERROR = 2 };

/* Receives every message of the library (text without the "quelmar: "
 * prefix); may be called from any thread, one message at a time. */
typedef void (*qm_message_handler)(int32_t level, const char* text, void* user);

/* Replaces the message handler; null restores the default, which prints
 * "quelmar: <text>" (warnings "quelmar: warning: <text>") on stderr.
 * Returns QM_OK. Thread-safe. */
QM_API int32_t qm_set_message_handler(qm_message_handler handler, void* user);

/* The text of the last error reported in this process ("" when none). The
 * pointer stays valid until the calling thread calls qm_last_error again.
 * Successful calls do not clear it. Thread-safe. */
QM_API const char* qm_last_error(void);

/* ---- keyboard hook ------------------------------------------------------- */

/* Installs the keyboard hook for `scope` (1: the calling process). Only the
 * state is kept here: there is no Windows keyboard to hook. Returns QM_OK
 * (also when already installed). Thread-safe. */
QM_API int32_t qm_keyboard_win32_install(int32_t scope);
/* Removes it. Returns QM_OK, or QM_ERR_STATE when it was not installed.
 * Thread-safe. */
QM_API int32_t qm_keyboard_win32_uninstall(void);
/* The scope given to the install in force, 0 when none. Thread-safe. */
QM_API int32_t qm_keyboard_win32_installed(void);

/* ---- device --------------------------------------------------------------- */

/* Creates the device from the configuration `config_name`: a plain name (no
 * path, no slash, not starting with a dot) looked up as NAME.toml on
 * QUELMAR_CONFIG_PATH, then $XDG_CONFIG_HOME/quelmar (~/.config/quelmar),
 * then /etc/quelmar; "maya-config" has a built-in default when no file is
 * found. The environment variables QUELMAR_SOURCE and QUELMAR_RECORD override
 * the source and the recording.
 * A record that was closed or released is reused; a record whose device is
 * still open is refused (QM_ERR_STATE).
 * When the configuration cannot be used the call answers QM_ERR_CONFIG and the
 * record is left failed: every later call on it refuses and does nothing,
 * except qm_quelmar_queue_config_set and qm_quelmar_close, so that a pump
 * thread waiting on the queue still receives the stop event.
 * Main thread (or any one thread at a time per record). */
QM_API int32_t qm_quelmar_create(qm_device* device, const char* config_name);

/* Closes the device: stops and closes its source, then queues the stop event
 * after every event already queued. Releases the source, its thread and the
 * binding maps at once; the rest is released when the stop event has been
 * delivered. Returns QM_OK, QM_ERR_STATE when not created or already closed.
 * Must not be called from inside the source's own thread; safe from the
 * handler. Thread-safe. */
QM_API int32_t qm_quelmar_close(qm_device* device);

/* Closes (without queuing a stop event), discards the device's queued events
 * and releases it at once; the record reads as not created. For callers that
 * do not pump the queue. Not from inside the handler. Thread-safe. */
QM_API int32_t qm_quelmar_destroy(qm_device* device);

/* Device events go into `queue` (one queue may serve several devices).
 * Returns QM_OK; QM_ERR_STATE when the device is closed or the queue not
 * created; QM_ERR_STATE when already connected to another queue. Main thread. */
QM_API int32_t qm_quelmar_queue_config_set(qm_device* device, qm_event_queue* queue);

/* Opens the source and queues the reset event. Returns QM_OK; QM_ERR_STATE
 * when the device has no queue yet, is failed, closed or already connected;
 * QM_ERR_SOURCE when the source cannot be opened (the device stays created and
 * connect may be tried again). A controller whose daemon is not running yet is
 * not an error: it is reported and tried again; the reset event comes when the
 * daemon answers. Main thread. */
QM_API int32_t qm_quelmar_connect(qm_device* device);

enum {
    QM_LOOP_BLOCKING = 0, /* read the source on the calling thread until the device is closed */
    QM_LOOP_THREAD = 1    /* read the source on a library thread; return at once */
};

/* Starts event delivery from a connected device: `mode` QM_LOOP_THREAD starts
 * the library's source thread and returns; QM_LOOP_BLOCKING runs the same loop
 * on the calling thread and returns when the device is closed. Injected events
 * need no loop at all. Returns QM_OK; QM_ERR_ARGUMENT for another mode;
 * QM_ERR_STATE when not connected or already delivering; QM_ERR_SYSTEM when the
 * thread cannot be started. Thread-safe. */
QM_API int32_t qm_quelmar_loop(qm_device* device, int32_t mode);

/* Turns the mouse lock on (1) or off (0). The lock is kept and reported by
 * qm_quelmar_mouselock_get; there is no desktop pointer to hold here.
 * Returns QM_OK, QM_ERR_ARGUMENT for other values, QM_ERR_STATE when the record
 * is not usable. Thread-safe (callable from the handler). */
QM_API int32_t qm_quelmar_mouselock(qm_device* device, int32_t on);
/* 1 when the mouse lock is on, 0 when off or the record is not usable.
 * Thread-safe. */
QM_API int32_t qm_quelmar_mouselock_get(qm_device* device);

enum {
    QM_FILTER_ALL_AXES = 1, /* every translation axis passes (the default) */
    QM_FILTER_DOMINANT = 2  /* only the dominant translation axis passes; it changes
                               only when another axis clearly exceeds it */
};

/* The translation filter mode (1 or 2), or 0 when the record is not usable.
 * Thread-safe (callable from the handler). */
QM_API int32_t qm_quelmar_filter_translation_mode_get(qm_device* device);
/* Sets it: QM_OK, QM_ERR_ARGUMENT for a mode other than 1 and 2, QM_ERR_STATE
 * when the record is not usable. Applies to motion read from device axes;
 * exact poses are delivered as given. Thread-safe. */
QM_API int32_t qm_quelmar_filter_translation_mode_set(qm_device* device, int32_t mode);

/* ---- binding maps -------------------------------------------------------- */

/* Reads the binding map `map_name` of the device's configuration `config`
 * (the handle in device->config) against `actions`: each binding's action
 * name is looked up in the table (first matching row wins; the table ends at
 * the first row with a null name) and the button then reports that row's id.
 * Names not in the table are skipped with a warning naming the map, the button
 * and the name; buttons without a binding report nothing. The result goes into
 * `map`, replacing what an earlier read put there; the device uses it after
 * qm_quelmar_binding_map_set. The table is not kept: read again after changing
 * it. Returns QM_OK; QM_ERR_ARGUMENT for a null argument or a handle that is
 * not the device's configuration; QM_ERR_CONFIG when the configuration has no
 * such map; QM_ERR_STATE when the device is not usable. Main thread (one thread
 * at a time per map record). */
QM_API int32_t qm_quelmar_binding_map_read(qm_device* device, qm_config* config, const char* map_name,
                                           qm_binding_map* map, const qm_action* actions);

/* Makes the device report buttons through `map` (read for this device). The
 * swap is atomic: an event is reported through either the old or the new map.
 * Returns QM_OK; QM_ERR_ARGUMENT when the map was not read for this device;
 * QM_ERR_STATE when the device is not usable. Thread-safe. */
QM_API int32_t qm_quelmar_binding_map_set(qm_device* device, qm_binding_map* map);

/* ---- event queue ---------------------------------------------------------- */

/* Creates the event queue whose events go to `handler`. `capacity_hint` is the
 * number of events to reserve room for (the pose reports of one device are
 * coalesced, so a few suffice; the queue grows as needed up to its limit of
 * 65536 events, beyond which motion is merged and other events are dropped
 * with a warning and counted, see qm_queue_mutex_counts). `flags` must be 0. A record whose queue has no device
 * attached is reused. Returns QM_OK; QM_ERR_ARGUMENT for a null handler, a
 * negative hint or unknown flags; QM_ERR_STATE when the record's queue is in
 * use. Main thread. */
QM_API int32_t qm_queue_mutex_create(qm_event_queue* queue, int32_t capacity_hint, qm_event_handler handler,
                                     int32_t flags);

/* Blocks, without spinning, until events are queued, and answers 1. Answers 0
 * at once when no event can ever arrive: the queue has no device attached (the
 * last one was released after its stop event), or the record is not created.
 * A device that is attached and not yet released always ends with a stop
 * event, so a thread waiting here reaches it. Thread-safe. */
QM_API int32_t qm_queue_mutex_wait(qm_event_queue* queue);

enum {
    QM_WAIT_NOTHING = 0, /* no event can ever arrive (as qm_queue_mutex_wait's 0) */
    QM_WAIT_EVENTS = 1,  /* events are queued */
    QM_WAIT_TIMEOUT = 2  /* the time ran out with nothing queued */
};

/* As qm_queue_mutex_wait, but waits at most `timeout_ms` milliseconds (0:
 * only looks) and answers QM_WAIT_EVENTS as soon as an event is queued,
 * QM_WAIT_NOTHING at once when no event can ever arrive, QM_WAIT_TIMEOUT when
 * the time ran out first; QM_ERR_ARGUMENT for a negative timeout. Thread-safe. */
QM_API int32_t qm_queue_mutex_wait_timeout(qm_event_queue* queue, int32_t timeout_ms);

/* What the queue did to events so it would not grow without bound: motion
 * reports merged into one waiting before them (by coalescing, or because the
 * queue was full) and events dropped because it was full (each overflow is
 * also reported as a warning). Counted since the queue was created. */
typedef struct qm_queue_counts {
    int64_t merged;
    int64_t dropped;
} qm_queue_counts;

/* Fills `out`. Returns QM_OK; QM_ERR_ARGUMENT for a null `out`; QM_ERR_STATE
 * when the queue is not created. Thread-safe. */
QM_API int32_t qm_queue_mutex_counts(qm_event_queue* queue, qm_queue_counts* out);

/* Releases a queue that has no device attached. Returns QM_OK, QM_ERR_STATE
 * when devices are attached. Thread-safe. */
QM_API int32_t qm_queue_mutex_destroy(qm_event_queue* queue);

/* Delivers every event queued on the device's queue when the call starts, in
 * order, to the handler, on the calling thread (events queued meanwhile wait
 * for the next call). After the stop event of a device has been delivered the
 * device is released. Returns the number of events delivered (>= 0);
 * QM_ERR_STATE when the device has no queue, or when called from inside the
 * handler. Concurrent calls are served one after the other. Thread-safe. */
QM_API int32_t qm_quelmar_queue_process(qm_device* device);

/* ---- pose arithmetic ------------------------------------------------------ */

/* Zero translation, identity rotation. Returns QM_OK, QM_ERR_ARGUMENT for null.
 * Pure: thread-safe. */
QM_API int32_t qm_position_init(qm_position* pose);

/* accumulator = accumulator then delta: translations added, rotations composed
 * (accumulator first), so init followed by add copies the delta exactly. The
 * quaternion is not renormalised. Returns QM_OK, QM_ERR_ARGUMENT for null.
 * Pure: thread-safe. */
QM_API int32_t qm_position_add(qm_position* accumulator, const qm_position* delta);

/* Euler angles x, y, z (radians, XYZ order, R = RX * RY * RZ) of the rotation
 * `quaternion` (four doubles x, y, z, w: pass &pose.qx), written to out[0..2].
 * y is in [-pi/2, pi/2], x and z in [-pi, pi]; at y = +-pi/2 the whole turn
 * about the shared axis goes to x. A quaternion that is not unit length is
 * normalised first. Returns QM_OK; QM_ERR_ARGUMENT for null or a zero or
 * non-finite quaternion (out is then zero). Pure: thread-safe. */
QM_API int32_t qm_euclidian_rotation_from_quaternion(double out[3], const double* quaternion);

#ifdef __cplusplus
}
#endif

#endif /* QUELMAR_H */
