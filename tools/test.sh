#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   tools/test.sh                 default preset
#   tools/test.sh asan tsan ...   the named presets, one after another
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh

presets=("$@")
((${#presets[@]})) || presets=(default)

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON

for preset in "${presets[@]}"; do
  echo "== preset $preset"
  cmake --preset "$preset" -DDV_WERROR=$werror >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
