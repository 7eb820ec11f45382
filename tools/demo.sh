#!/usr/bin/env bash
# Builds dvhost and the plug-in, then runs the main job: a scene whose objects
# follow the controller through a dravelin node, played from a recorded session.
# It prints what moved and writes the resulting scene.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default --target dvhost dravelinNode
export QUELMAR_SOURCE=replay:examples/sessions/drive_outputs.qms QUELMAR_REPLAY_PACE=consumer
exec build/default/bin/dvhost -c 'string $demoResult = "build/default/drive_outputs_result.ma";' \
  examples/drive_outputs.mel
