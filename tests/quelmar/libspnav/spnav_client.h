#pragma once
/* A client of the daemon written with the daemon's own library (libspnav), as
 * an application would write it: open, wait for events, close. */

#ifdef __cplusplus
extern "C" {
#endif

enum { SPNAV_CLIENT_MOTION = 1, SPNAV_CLIENT_BUTTON = 2 };

struct spnav_client_event {
    int type;      /* SPNAV_CLIENT_MOTION or SPNAV_CLIENT_BUTTON; 0 for none */
    int values[7]; /* motion: x y z rx ry rz period; button: press (1/0), button number */
};

/* Connects to the daemon at SPNAV_SOCKET; answers the protocol version agreed, -1 when it cannot connect. */
int spnav_client_open(void);
/* The next event within `timeout_ms`; type 0 when none came. */
struct spnav_client_event spnav_client_next(int timeout_ms);
void spnav_client_close(void);

#ifdef __cplusplus
}
#endif
