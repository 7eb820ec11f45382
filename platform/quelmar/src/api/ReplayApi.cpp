// qm_replay_status_get: how far the open replays have played.

#include <string>

#include "core/Log.h"
#include "quelmar_replay.h"
#include "sources/ReplayProgress.h"

using namespace quelmar;

extern "C" {

QM_API int32_t qm_replay_status_get(qm_replay_status* status)
{
    if (!status)
        return fail(QM_ERR_ARGUMENT, "qm_replay_status_get: no status record");
    *status = replayProgress::status();
    return QM_OK;
}

} // extern "C"
