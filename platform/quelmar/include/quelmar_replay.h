#ifndef QUELMAR_REPLAY_H
#define QUELMAR_REPLAY_H
/*
 * How far the replayed sessions have played, for a host that plays a session
 * to its end ("wait until the replay is done") or shows its progress.
 * Thread-safe.
 */

#include "quelmar.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct qm_replay_status {
    int32_t replays;       /* replay sources of connected devices */
    int32_t unfinished;    /* of them: events left to play, or played ones the consumer has not handled */
    int64_t played;        /* events played so far, all replays together */
    int64_t total;         /* events in all the sessions */
    double played_seconds; /* session time played, of the replay furthest along */
    double total_seconds;  /* length of the longest session */
} qm_replay_status;

/* Fills `status`. QM_OK; QM_ERR_ARGUMENT for a null pointer. With no replay
 * running every field is 0. */
QM_API int32_t qm_replay_status_get(qm_replay_status* status);

#ifdef __cplusplus
}
#endif

#endif /* QUELMAR_REPLAY_H */
