#!/usr/bin/env bash
# Builds dvhost and the plug-in, then runs the main job: a scene whose objects
# follow the controller through a dravelin node, played from a recorded session.
# It prints what moved and writes the resulting scene.
#
#   tools/demo.sh                    the job, as fast as it is handled
#   tools/demo.sh --live-view [PORT] the job watched in a browser: dvhost prints
#                                    the page's URL, waits (up to 2 minutes) for
#                                    the page, plays the session at its recorded
#                                    speed, and keeps serving until Ctrl-C
set -euo pipefail
cd "$(dirname "$0")/.."
live=()
if [[ "${1:-}" == "--live-view" ]]; then
  port="${2:-0}"
  if ! [[ "$port" =~ ^[0-9]+$ ]]; then
    echo "demo.sh: --live-view takes a port number (0: a free one), not \"$port\"" >&2
    exit 2
  fi
  live=(--live-view "$port" -c 'print "Open the URL above in a browser on this machine.\n"; liveView -waitForPage 120;')
elif [[ $# -gt 0 ]]; then
  echo "usage: tools/demo.sh [--live-view [PORT]]" >&2
  exit 2
fi
tools/bootstrap.sh
cmake --preset default >/dev/null
targets=(dvhost dravelinNode)
if ((${#live[@]})); then targets+=(dv_live_page); fi
cmake --build --preset default --target "${targets[@]}"
export QUELMAR_SOURCE=replay:examples/sessions/drive_outputs.qms QUELMAR_REPLAY_PACE=consumer
if ((${#live[@]})); then export QUELMAR_REPLAY_PACE=realtime; fi
exec build/default/bin/dvhost "${live[@]}" -c 'string $demoResult = "build/default/drive_outputs_result.ma";' \
  examples/drive_outputs.mel
