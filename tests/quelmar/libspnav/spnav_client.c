/*
 * Turns libspnav's events into plain structs of ints, so a caller needs no libspnav header; the
 * calls share the library's one connection, so open comes first, then next, then close.
 */
#include "spnav_client.h"

#include <poll.h>
#include <spnav.h>
#include <time.h>

static long long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

int spnav_client_open(void) { return spnav_open() == -1 ? -1 : spnav_protocol(); }

struct spnav_client_event spnav_client_next(int timeout_ms)
{
    struct spnav_client_event out = {0};
    /* Fixed once, so an event of another type uses up part of the wait instead of starting it
       again. */
    const long long deadline = now_ms() + timeout_ms;
    spnav_event ev;
    for (;;) {
        /* The library may hold events already read: ask it before waiting on the socket. */
        const int type = spnav_poll_event(&ev);
        if (type == SPNAV_EVENT_MOTION) {
            out.type = SPNAV_CLIENT_MOTION;
            out.values[0] = ev.motion.x;
            out.values[1] = ev.motion.y;
            out.values[2] = ev.motion.z;
            out.values[3] = ev.motion.rx;
            out.values[4] = ev.motion.ry;
            out.values[5] = ev.motion.rz;
            out.values[6] = (int)ev.motion.period;
            return out;
        }
        if (type == SPNAV_EVENT_BUTTON) {
            out.type = SPNAV_CLIENT_BUTTON;
            out.values[0] = ev.button.press;
            out.values[1] = ev.button.bnum;
            return out;
        }
        /* Checked after the library was asked, so a timeout of 0 still returns an event that is
           already there. */
        const long long left = deadline - now_ms();
        if (left <= 0)
            return out;
        struct pollfd p = {spnav_fd(), POLLIN, 0};
        if (poll(&p, 1, (int)left) <= 0)
            return out;
    }
}

void spnav_client_close(void) { spnav_close(); }
