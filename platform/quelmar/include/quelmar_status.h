#ifndef QUELMAR_STATUS_H
#define QUELMAR_STATUS_H
/*
 * What a device is doing, for a host that shows it to the user: the
 * configuration in use, the source and its connection, the last axes and
 * button the controller reported, the filter mode and the mouse lock.
 * Thread-safe.
 */

#include "quelmar.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    QM_DEVICE_CREATED = 0,    /* not connected yet */
    QM_DEVICE_CONNECTED = 1,  /* the source is open, events are not delivered yet */
    QM_DEVICE_DELIVERING = 2, /* events flow */
    QM_DEVICE_CLOSED = 3,
    QM_DEVICE_FAILED = 4      /* the configuration could not be used (qm_last_error says why) */
};

typedef struct qm_device_status {
    char configuration[512]; /* the file it came from, or "<built-in NAME>"; "" when it failed */
    char source[512];        /* what the source is ("replay of FILE", "spacenav daemon PATH", ...) */
    int32_t state;           /* QM_DEVICE_* */
    int32_t link_up;         /* the controller is there: the source reported it */
    double axes[6];          /* the last axes reported (tx, ty, tz, rx, ry, rz, device units) */
    int32_t axes_reports;    /* how many axes reports there were */
    int32_t last_button;     /* the last physical button pressed or released (from 1); 0: none yet */
    int32_t last_button_down;/* 1: that was a press, 0: a release */
    int32_t filter_mode;     /* QM_FILTER_ALL_AXES or QM_FILTER_DOMINANT */
    int32_t mouse_lock;
} qm_device_status;

/* The number of devices created and not destroyed. */
QM_API int32_t qm_device_count(void);

/* Fills `status` for device `index` (0 .. qm_device_count() - 1, oldest
 * first). QM_OK; QM_ERR_ARGUMENT for a null pointer or no such device. */
QM_API int32_t qm_device_status_get(int32_t index, qm_device_status* status);

#ifdef __cplusplus
}
#endif

#endif /* QUELMAR_STATUS_H */
