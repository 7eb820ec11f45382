#!/usr/bin/env bash
# Builds dvhost and the plug-ins, then runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/bin/dvhost examples/hello.mel
