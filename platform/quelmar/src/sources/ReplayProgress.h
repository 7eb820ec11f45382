#pragma once
// The replay sources that are open, so another thread can ask how far they
// have played (qm_replay_status_get). A source registers once its session is
// read and leaves when it is closed or destroyed. Thread-safe.

#include "quelmar_replay.h"

namespace quelmar {

class ReplaySource;

namespace replayProgress {

void add(const ReplaySource* source);
void remove(const ReplaySource* source);
qm_replay_status status();

} // namespace replayProgress
} // namespace quelmar
